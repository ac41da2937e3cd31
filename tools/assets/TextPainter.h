// Text in the game's font (a TrueType file read with FreeType), filled with a gradient and outlined.
#pragma once
#include <cairo.h>

#include <string>

#include "tools/assets/Palette.h"

namespace assets {

struct TextStyle {
    double size = 40;          // em size, pixels
    Rgb top = palette::kWhite;  // fill gradient, top to bottom
    Rgb bottom = palette::kWhite;
    Rgb outline = palette::kInk;
    double outlineWidth = 4;   // pixels outside the glyphs
    double shadowOffset = 3;   // a dark copy below the text, pixels; 0 for none
    double maxWidth = 0;       // the size shrinks until the text fits this width; 0 for no limit
};

class TextPainter {
public:
    // Loads the font file; throws std::runtime_error when FreeType cannot read it.
    explicit TextPainter(const std::string& fontPath);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Draws `text` centred on (cx, cy), the centre being the middle of the capital letters' height.
    void drawCentred(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) const;
    // Width in pixels of `text` at em size `size`.
    double measure(cairo_t* cr, const std::string& text, double size) const;

private:
    cairo_font_face_t* face_;
};

}  // namespace assets
