// The emitter description of a particle property list in the common particle-designer layout
// (gravity mode): how many particles, how often, how long they live, and how they move, grow and
// change colour, each value with its variance (a particle takes value + variance * a random -1..1).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/textures/Image.h"

namespace engine {

// A colour of 0..1 channels, as the files store them.
struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;
};

struct ParticleEmitterConfig {
    static constexpr float kForever = -1;    // a duration that never ends
    static constexpr float kSameSize = -1;   // an end size equal to the start size

    int maxParticles = 0;
    float duration = kForever;  // seconds of emission
    float emissionRate = 0;     // particles a second
    float life = 0, lifeVariance = 0;
    float angle = 0, angleVariance = 0;  // degrees, counter-clockwise from the x axis
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;
    ParticleColor startColor, startColorVariance, endColor, endColorVariance;
    float startSize = 0, startSizeVariance = 0, endSize = kSameSize, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;  // degrees, clockwise
    bool additive = false;  // the destination blend factor is GL_ONE
    std::string textureFileName;
    std::string textureImageData;  // base64 of a gzip- or zlib-compressed picture file, or empty

    // Reads a particle property list; nothing when it is no list, has no particles or holds a number
    // beyond what a particle file can mean (NaN and infinities included), and `error` says why.
    static std::optional<ParticleEmitterConfig> parse(std::string_view text, std::string& error);
    // Decodes the embedded picture of textureImageData; on failure nothing, and `error` says why.
    std::optional<Image> decodeEmbeddedTexture(std::string& error) const;
};

}  // namespace engine
