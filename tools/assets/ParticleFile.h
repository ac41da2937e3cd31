// The particle emitter property list of the tile-removal burst, its texture embedded.
#pragma once
#include <string>

#include "engine/textures/Image.h"

namespace assets {

class ParticleFile {
public:
    // The "stars.plist" text: a short burst of small gold and white stars drawn with `texture`, which is
    // embedded as base64 of the gzip-compressed PNG; `textureName` names it as a file too.
    static std::string starBurst(const engine::Image& texture, const std::string& textureName);
    // Gzip-compresses `bytes`; throws std::runtime_error when zlib fails.
    static std::string gzip(const std::string& bytes);
};

}  // namespace assets
