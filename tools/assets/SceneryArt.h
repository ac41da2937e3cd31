// The large pictures: backgrounds, the splash picture, the game's title and the pack cards.
#pragma once
#include "engine/textures/Image.h"
#include "tools/assets/TextPainter.h"

namespace assets {

class SceneryArt {
public:
    // The home and selection screens' background: sky, light rays, bubbles and faint tile shapes.
    static engine::Image homeBackground(int width, int height);
    // The play screen's background: the sky with a framed board whose cells match the board's layout.
    static engine::Image playBackground(int width, int height);
    // The splash picture: the title over tiles, with room above for the loading sign.
    static engine::Image logo(int width, int height, const TextPainter& font);
    // The game's title "Zorvanta" with a row of tiles.
    static engine::Image title(int width, int height, const TextPainter& font);
    // The card of pack `pack` (1 to 5), each in its own colour with its own tile shape as motif.
    static engine::Image packCard(int width, int height, int pack);
};

}  // namespace assets
