/*
 * Builds a particle emitter property list as XML text, with its texture embedded. starBurst
 * encodes the image as PNG, passes it through gzip and then base64, and writes the result next to
 * the emitter settings with pugixml. PlistDict is the helper that keeps keys and values paired. A
 * zlib failure leaves as std::runtime_error before any XML is built.
 */
#include "tools/assets/ParticleFile.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <sstream>
#include <stdexcept>

#include "engine/base/Base64.h"

namespace assets {

namespace {

// zlib's window size plus 16 asks for a gzip wrapper instead of the zlib one.
constexpr int kGzipWindowBits = 15 + 16;
// This is zlib's usual default; deflateInit2 has to be given it explicitly because the gzip
// wrapper rules out the simpler deflateInit.
constexpr int kMemoryLevel = 8;

// GL blend factors the format stores as numbers.
constexpr int kGlSrcAlpha = 0x0302;
constexpr int kGlOneMinusSrcAlpha = 0x0303;

// Appends entries to a property list dictionary, where a key and its value are neighbouring
// elements rather than nested ones. Each method therefore adds exactly two children, the key
// first; a lone or swapped element would shift the pairing of what follows.
class PlistDict {
public:
    // A pugi node is only a handle into its document, so the document must outlive this object.
    explicit PlistDict(pugi::xml_node dict) : dict_(dict) {}
    void real(const char* key, double value) {
        dict_.append_child("key").text() = key;
        // The stream's default of six significant digits keeps the text short: 0.55 is written as
        // 0.55, not with the 17 digits of an exact double.
        std::ostringstream text;
        text << value;
        dict_.append_child("real").text() = text.str().c_str();
    }
    void integer(const char* key, int value) {
        dict_.append_child("key").text() = key;
        dict_.append_child("integer").text() = value;
    }
    void string(const char* key, const std::string& value) {
        dict_.append_child("key").text() = key;
        dict_.append_child("string").text() = value.c_str();
    }

private:
    pugi::xml_node dict_;
};

}  // namespace

std::string ParticleFile::starBurst(const engine::Image& texture, const std::string& textureName) {
    std::vector<uint8_t> png = engine::encodePng(texture);
    std::string packed = gzip(std::string(png.begin(), png.end()));
    // XML text cannot hold arbitrary bytes, so the compressed picture is stored as base64.
    std::string textureData = engine::base64::encode(std::span(reinterpret_cast<const uint8_t*>(packed.data()), packed.size()));

    pugi::xml_document document;
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_doctype)
        .set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    auto plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    PlistDict dict(plist.append_child("dict"));

    // Sizes, speeds and distances are in texture pixels; the game shows the effect at a third of that.
    const int maxParticles = 30;
    const double duration = 0.4;
    dict.integer("maxParticles", maxParticles);
    dict.real("duration", duration);
    // 30 / 0.4 gives 75 particles a second, so the whole allowance is sent out within the
    // duration. With lifespans of 0.35 to 0.75 seconds the last star is gone after about 1.15
    // seconds.
    dict.real("emissionRate", maxParticles / duration);
    dict.real("particleLifespan", 0.55);
    dict.real("particleLifespanVariance", 0.2);
    dict.integer("emitterType", 0);
    // A variance is a spread to both sides of its value: 90 plus or minus 180 covers the full
    // circle, and the speed ranges from 260 to 580.
    dict.real("angle", 90);
    dict.real("angleVariance", 180);
    dict.real("speed", 420);
    dict.real("speedVariance", 160);
    dict.real("gravityx", 0);
    // A star leaving at 90 degrees with speed 420 would stop rising after 420 / 600 = 0.7 seconds,
    // so most of its life is spent slowing down.
    dict.real("gravityy", -600);
    dict.real("radialAcceleration", 0);
    dict.real("radialAccelVariance", 0);
    dict.real("tangentialAcceleration", 0);
    dict.real("tangentialAccelVariance", 0);
    dict.real("sourcePositionx", 0);
    dict.real("sourcePositiony", 0);
    dict.real("sourcePositionVariancex", 20);
    dict.real("sourcePositionVariancey", 20);
    // Gold stars whose blue varies widely, so that some come out nearly white.
    dict.real("startColorRed", 1);
    dict.real("startColorGreen", 0.88);
    dict.real("startColorBlue", 0.45);
    dict.real("startColorAlpha", 1);
    dict.real("startColorVarianceRed", 0);
    dict.real("startColorVarianceGreen", 0.12);
    // At the top of both spreads green reaches 0.88 + 0.12 = 1 and blue 0.45 + 0.55 = 1, which
    // together with the full red gives pure white.
    dict.real("startColorVarianceBlue", 0.55);
    dict.real("startColorVarianceAlpha", 0);
    dict.real("finishColorRed", 1);
    dict.real("finishColorGreen", 0.8);
    dict.real("finishColorBlue", 0.3);
    // Ending at alpha 0 makes the stars fade out instead of vanishing abruptly.
    dict.real("finishColorAlpha", 0);
    dict.real("finishColorVarianceRed", 0);
    dict.real("finishColorVarianceGreen", 0.1);
    dict.real("finishColorVarianceBlue", 0.3);
    dict.real("finishColorVarianceAlpha", 0);
    // Stars start at 32 to 64 pixels and end at 8 to 20, so even the smallest one shrinks.
    dict.real("startParticleSize", 48);
    dict.real("startParticleSizeVariance", 16);
    dict.real("finishParticleSize", 14);
    dict.real("finishParticleSizeVariance", 6);
    dict.real("rotationStart", 0);
    dict.real("rotationStartVariance", 180);
    dict.real("rotationEnd", 240);
    dict.real("rotationEndVariance", 120);
    dict.real("maxRadius", 0);
    dict.real("maxRadiusVariance", 0);
    dict.real("minRadius", 0);
    dict.real("minRadiusVariance", 0);
    dict.real("rotatePerSecond", 0);
    dict.real("rotatePerSecondVariance", 0);
    dict.integer("blendFuncSource", kGlSrcAlpha);
    dict.integer("blendFuncDestination", kGlOneMinusSrcAlpha);
    dict.string("configName", "stars");
    dict.string("textureFileName", textureName);
    dict.string("textureImageData", textureData);

    std::ostringstream out;
    document.save(out, "    ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

std::string ParticleFile::gzip(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("zlib cannot start a gzip stream");
    // deflateBound is asked after the stream is set up, so it allows for the gzip wrapper. With
    // that much room a single deflate call with Z_FINISH can complete the stream, and no loop is
    // needed.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    // zlib declares its input pointer as non-const but only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    // total_out has to be read before deflateEnd, and the result is checked after it, so the
    // stream's memory is released on failure too.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib cannot gzip the particle texture");
    return out;
}

}  // namespace assets
