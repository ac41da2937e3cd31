#include "engine/particles/ParticleEmitterConfig.h"

#include <glib.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// inflateInit2's window bits: the largest window, plus 32 to accept a gzip or a zlib wrapper alike.
constexpr int kAnyWrapperWindowBits = 15 + 32;
// A picture file inflated from a particle file is small; a larger claim is a damaged stream.
constexpr size_t kMaxInflatedBytes = 16u << 20;
constexpr int kGlOne = 1;

// What a particle file can mean: a few thousand particles at most, sizes and distances within a
// few screens, times within an hour. Anything beyond is a damaged or hostile file (a pool of two
// billion particles would be reserved up front), so it is refused rather than clamped.
constexpr int kMaxParticles = 10000;
constexpr float kMaxSize = 4096;
constexpr float kMaxSeconds = 3600;
constexpr float kMaxRate = 100000;
constexpr float kMaxMagnitude = 1e6f;  // speeds, accelerations, positions, angles
constexpr float kMaxColor = 16;        // channels are 0..1; a little beyond is harmless
constexpr int kMaxGlEnum = 0xffff;

// The key/value pairs of a property-list dict. Every number is checked against its bounds as it
// is read; the first one outside them (NaN and the infinities among them) is kept as the error.
class PlistDict {
public:
    explicit PlistDict(pugi::xml_node dict) : dict_(dict) {}

    pugi::xml_node value(std::string_view key) const {
        for (pugi::xml_node k = dict_.child("key"); k; k = k.next_sibling("key"))
            if (key == k.child_value()) return k.next_sibling();
        return {};
    }
    // The number at `key`, `fallback` when there is none; an error unless it is within ±limit.
    float number(std::string_view key, float fallback, float limit = kMaxMagnitude) {
        return bounded(key, fallback, -limit, limit);
    }
    // The number at `key`, `fallback` when there is none; an error unless it is within [low, high].
    float bounded(std::string_view key, float fallback, float low, float high) {
        pugi::xml_node v = value(key);
        std::string_view type = v.name();
        if (type != "real" && type != "integer" && type != "string") return fallback;
        const char* text = v.child_value();
        char* end = nullptr;
        const float parsed = std::strtof(text, &end);
        if (end == text) return fallback;
        // Written so that NaN fails it too.
        if (!(parsed >= low && parsed <= high)) refuse(key, text);
        return parsed;
    }
    // The whole number at `key`, `fallback` when there is none; an error unless it is one within [low, high].
    int integer(std::string_view key, int fallback, int low, int high) {
        const float parsed = bounded(key, static_cast<float>(fallback), static_cast<float>(low), static_cast<float>(high));
        if (!error_.empty()) return fallback;
        if (parsed != std::floor(parsed)) {
            refuse(key, value(key).child_value());
            return fallback;
        }
        return static_cast<int>(parsed);
    }
    std::string text(std::string_view key) const {
        pugi::xml_node v = value(key);
        return std::string_view(v.name()) == "string" ? v.child_value() : "";
    }
    ParticleColor color(const std::string& prefix) {
        return {number(prefix + "Red", 0, kMaxColor), number(prefix + "Green", 0, kMaxColor),
                number(prefix + "Blue", 0, kMaxColor), number(prefix + "Alpha", 0, kMaxColor)};
    }
    // Why a number was refused; empty while all were within bounds.
    const std::string& error() const { return error_; }

private:
    void refuse(std::string_view key, const char* text) {
        if (error_.empty()) error_ = std::string(key) + " out of range: " + text;
    }

    pugi::xml_node dict_;
    std::string error_;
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
    c.maxParticles = dict.integer("maxParticles", 0, 0, kMaxParticles);
    if (c.maxParticles <= 0 && dict.error().empty()) {
        error = "no maxParticles";
        return std::nullopt;
    }
    c.duration = dict.bounded("duration", kForever, kForever, kMaxSeconds);
    c.life = dict.bounded("particleLifespan", 0, 0, kMaxSeconds);
    c.lifeVariance = dict.number("particleLifespanVariance", 0, kMaxSeconds);
    // Files without a rate keep the pool full: as many particles a second as live at once.
    c.emissionRate = dict.bounded("emissionRate", c.life > 0 ? std::min(c.maxParticles / c.life, kMaxRate) : 0, 0, kMaxRate);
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
    c.startSize = dict.bounded("startParticleSize", 0, 0, kMaxSize);
    c.startSizeVariance = dict.number("startParticleSizeVariance", 0, kMaxSize);
    c.endSize = dict.bounded("finishParticleSize", kSameSize, kSameSize, kMaxSize);
    c.endSizeVariance = dict.number("finishParticleSizeVariance", 0, kMaxSize);
    c.startSpin = dict.number("rotationStart", 0);
    c.startSpinVariance = dict.number("rotationStartVariance", 0);
    c.endSpin = dict.number("rotationEnd", 0);
    c.endSpinVariance = dict.number("rotationEndVariance", 0);
    c.additive = dict.integer("blendFuncDestination", 0, 0, kMaxGlEnum) == kGlOne;
    c.textureFileName = dict.text("textureFileName");
    c.textureImageData = dict.text("textureImageData");
    if (!dict.error().empty()) {
        error = dict.error();
        return std::nullopt;
    }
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
