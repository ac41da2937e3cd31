// The six tile kinds: each has its own shape and colour, so they differ without colour vision too.
#pragma once
#include "engine/textures/Image.h"

namespace assets {

class TileArt {
public:
    // The picture of tile kind `kind` (1 to 6) at `size` x `size` pixels.
    static engine::Image tile(int kind, int size);
};

}  // namespace assets
