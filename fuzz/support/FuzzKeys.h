// The atlas key the fuzz targets and their seed maker share (not the game's).
#pragma once
#include "engine/textures/AtlasCodec.h"

namespace fuzz {

inline constexpr engine::AtlasKey kAtlasKey = {{0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210}};

}  // namespace fuzz
