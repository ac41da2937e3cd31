#include "engine/particles/ParticleEmitterConfig.h"

#include <glib.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace engine {

namespace {

// inflateInit2's window bits: the largest window, plus 32 to accept a gzip or a zlib wrapper alike.
constexpr int kAnyWrapperWindowBits = 15 + 32;
// A picture file inflated from a particle file is small; a larger claim is a damaged stream.
constexpr size_t kMaxInflatedBytes = 16u << 20;
constexpr int kGlOne = 1;

// The key/value pairs of a property-list dict.
class PlistDict {
public:
    explicit PlistDict(pugi::xml_node dict) : dict_(dict) {}

    pugi::xml_node value(std::string_view key) const {
        for (pugi::xml_node k = dict_.child("key"); k; k = k.next_sibling("key"))
            if (key == k.child_value()) return k.next_sibling();
        return {};
    }
    float number(std::string_view key, float fallback) const {
        pugi::xml_node v = value(key);
        std::string_view type = v.name();
        if (type != "real" && type != "integer" && type != "string") return fallback;
        const char* text = v.child_value();
        char* end = nullptr;
        float parsed = std::strtof(text, &end);
        // A value out of float range (or "nan", "inf") would poison every particle it reaches.
        return end == text || !std::isfinite(parsed) ? fallback : parsed;
    }
    // The value of `key` as an integer (a fraction cut off), or `fallback` when absent or
    // beyond the range of int.
    int integer(std::string_view key, int fallback) const {
        const float value = number(key, static_cast<float>(fallback));
        if (value <= static_cast<float>(std::numeric_limits<int>::min()) ||
            value >= static_cast<float>(std::numeric_limits<int>::max()))
            return fallback;
        return static_cast<int>(value);
    }
    std::string text(std::string_view key) const {
        pugi::xml_node v = value(key);
        return std::string_view(v.name()) == "string" ? v.child_value() : "";
    }
    ParticleColor color(const std::string& prefix) const {
        return {number(prefix + "Red", 0), number(prefix + "Green", 0), number(prefix + "Blue", 0),
                number(prefix + "Alpha", 0)};
    }

private:
    pugi::xml_node dict_;
};

std::optional<std::vector<uint8_t>> inflateAny(const std::vector<uint8_t>& packed) {
    z_stream stream{};
    if (inflateInit2(&stream, kAnyWrapperWindowBits) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (out.size() > kMaxInflatedBytes) result = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

std::optional<ParticleEmitterConfig> ParticleEmitterConfig::parse(std::string_view text, std::string& error) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) {
        error = "not an XML property list";
        return std::nullopt;
    }
    pugi::xml_node root = document.child("plist").child("dict");
    if (!root) {
        error = "no property-list dict";
        return std::nullopt;
    }
    PlistDict dict(root);
    ParticleEmitterConfig c;
    c.maxParticles = dict.integer("maxParticles", 0);
    if (c.maxParticles <= 0) {
        error = "no maxParticles";
        return std::nullopt;
    }
    // The pool is reserved whole, so a damaged count must not turn into a giant allocation.
    if (c.maxParticles > kMaxParticles) {
        error = "maxParticles beyond " + std::to_string(kMaxParticles);
        return std::nullopt;
    }
    c.duration = dict.number("duration", kForever);
    c.life = dict.number("particleLifespan", 0);
    c.lifeVariance = dict.number("particleLifespanVariance", 0);
    // Files without a rate keep the pool full: as many particles a second as live at once.
    c.emissionRate = dict.number("emissionRate", c.life > 0 ? c.maxParticles / c.life : 0);
    c.angle = dict.number("angle", 0);
    c.angleVariance = dict.number("angleVariance", 0);
    c.speed = dict.number("speed", 0);
    c.speedVariance = dict.number("speedVariance", 0);
    c.gravity = Vec2(dict.number("gravityx", 0), dict.number("gravityy", 0));
    c.radialAcceleration = dict.number("radialAcceleration", 0);
    c.radialAccelerationVariance = dict.number("radialAccelVariance", 0);
    c.tangentialAcceleration = dict.number("tangentialAcceleration", 0);
    c.tangentialAccelerationVariance = dict.number("tangentialAccelVariance", 0);
    c.sourcePosition = Vec2(dict.number("sourcePositionx", 0), dict.number("sourcePositiony", 0));
    c.sourcePositionVariance = Vec2(dict.number("sourcePositionVariancex", 0), dict.number("sourcePositionVariancey", 0));
    c.startColor = dict.color("startColor");
    c.startColorVariance = dict.color("startColorVariance");
    c.endColor = dict.color("finishColor");
    c.endColorVariance = dict.color("finishColorVariance");
    c.startSize = dict.number("startParticleSize", 0);
    c.startSizeVariance = dict.number("startParticleSizeVariance", 0);
    c.endSize = dict.number("finishParticleSize", kSameSize);
    c.endSizeVariance = dict.number("finishParticleSizeVariance", 0);
    c.startSpin = dict.number("rotationStart", 0);
    c.startSpinVariance = dict.number("rotationStartVariance", 0);
    c.endSpin = dict.number("rotationEnd", 0);
    c.endSpinVariance = dict.number("rotationEndVariance", 0);
    c.additive = dict.integer("blendFuncDestination", 0) == kGlOne;
    c.textureFileName = dict.text("textureFileName");
    c.textureImageData = dict.text("textureImageData");
    return c;
}

std::optional<Image> ParticleEmitterConfig::decodeEmbeddedTexture(std::string& error) const {
    if (textureImageData.empty()) {
        error = "no embedded picture";
        return std::nullopt;
    }
    gsize length = 0;
    guchar* raw = g_base64_decode(textureImageData.c_str(), &length);
    std::vector<uint8_t> packed(raw, raw + length);
    g_free(raw);
    std::optional<std::vector<uint8_t>> bytes = inflateAny(packed);
    if (!bytes) {
        error = "the embedded picture is not compressed data";
        return std::nullopt;
    }
    std::optional<Image> image = decodeImage(*bytes);
    if (!image) error = "the embedded picture is not a PNG or JPEG";
    return image;
}

}  // namespace engine
