// Glossy buttons: round ones with a symbol, wide pill-shaped ones and the level number tiles.
#pragma once
#include <cairo.h>

#include <functional>

#include "engine/textures/Image.h"
#include "tools/assets/Palette.h"
#include "tools/assets/TextPainter.h"

namespace assets {

// Draws a symbol centred on (cx, cy) within a square of `size` pixels.
using Icon = std::function<void(cairo_t* cr, double cx, double cy, double size)>;

class ButtonArt {
public:
    // A round button of `size` pixels in `colour` with `icon` on it; `pressed` draws it sunk and darker.
    static engine::Image round(int size, const Rgb& colour, const Icon& icon, bool pressed = false);
    // A pill-shaped button for a caption that the game prints on it.
    static engine::Image pill(int width, int height, const Rgb& colour);
    // The big play button: a green pill with a play symbol and the word "PLAY".
    static engine::Image playButton(int width, int height, const TextPainter& text);
    // A rounded-square level button: bright when `open`, greyed with a small lock otherwise.
    static engine::Image levelButton(int size, bool open);
};

}  // namespace assets
