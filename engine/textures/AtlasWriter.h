// Packs named pictures into one sprite atlas: the property list and its ".pvr.ccz" texture.
// The asset tool builds the game's atlases with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/textures/AtlasCodec.h"
#include "engine/textures/Image.h"

namespace engine {

struct AtlasInput {
    std::string name;  // the frame name, e.g. "button_back.png"
    Image image;
};

struct PackedAtlas {
    std::string plist;              // the property list text
    std::vector<uint8_t> texture;   // the ".pvr.ccz" bytes
    int width = 0, height = 0;      // texture size in pixels
};

// Trims each picture's fully transparent border, packs the pictures upright into the smallest
// power-of-two texture that holds them (at most 4096 x 4096, 2 pixels apart) and encodes the texture,
// encrypted with `key` when it is given; `textureFileName` is written into the property list.
// On bad input (no pictures, an empty picture, a repeated name, too much to fit) one log line and an
// atlas whose texture is empty.
PackedAtlas packAtlas(const std::vector<AtlasInput>& frames, const std::string& textureFileName, const AtlasKey* key);

}  // namespace engine
