// The property list (XML) that describes the frames of a sprite atlas, in the common format 2 layout
// (frame, offset, rotated, sourceSize) or format 3 layout (textureRect, spriteOffset, textureRotated,
// spriteSourceSize), with its metadata (textureFileName, size). Rectangles are "{{x,y},{w,h}}" and
// points and sizes "{x,y}", all in texture pixels as SpriteFrame describes them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct AtlasFrameRecord {
    std::string name;
    Rect rect;           // region in the texture, origin top-left, upright size
    bool rotated = false;  // stored turned 90 degrees clockwise
    Vec2 offset;         // trimmed centre minus full centre, y upwards
    Size sourceSize;     // the untrimmed picture's size
};

struct AtlasPlist {
    std::vector<AtlasFrameRecord> frames;  // in the order of the file
    std::string textureFileName;
    Size textureSize;
};

// Reads an atlas property list; on failure nothing, and `error` says why.
std::optional<AtlasPlist> parseAtlasPlist(std::string_view text, std::string& error);
// Writes an atlas property list in format 2.
std::string writeAtlasPlist(const AtlasPlist& atlas);

}  // namespace engine
