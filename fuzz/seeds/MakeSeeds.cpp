// Writes the binary seed corpora of the fuzz targets: pictures, atlas textures, atlas and particle
// lists with real numbers and embedded pictures, and a settings store. Usage: fuzz_make_seeds FUZZ_DIR
// (each seed goes to FUZZ_DIR/<target>/corpus/).
#include <stb_image_write.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzKeys.h"
#include "engine/base/Base64.h"
#include "engine/base/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/AtlasPlist.h"
#include "engine/textures/Image.h"

namespace fs = std::filesystem;

namespace {

// Set by main before the first seed is written, as writeSeed builds its paths from it.
fs::path fuzzDir;

// Creates the target's corpus folder if needed and replaces a seed of the same name, so a second
// run leaves no older bytes in it. Binary mode keeps line-end bytes as they are.
void writeSeed(const std::string& target, const std::string& name, const void* data, size_t size) {
    const fs::path folder = fuzzDir / target / "corpus";
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void writeSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    writeSeed(target, name, bytes.data(), bytes.size());
}

void writeSeed(const std::string& target, const std::string& name, const std::string& text) {
    writeSeed(target, name, text.data(), text.size());
}

// A small picture with a gradient and a transparent corner.
engine::Image picture(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.at(x, y);
            // Divides by width, not width - 1, so a side of one pixel works and 255 is not
            // reached: at width 4 the values are 0, 63, 127 and 191.
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = 0x40;
            // Only pixel (0, 0) is clear, so a 1x1 picture is wholly transparent.
            p[3] = (x == 0 && y == 0) ? 0 : 255;
        }
    }
    return image;
}

std::vector<uint8_t> jpeg(const engine::Image& image) {
    std::vector<uint8_t> out;
    // stb hands over the file in pieces through a plain function pointer, so the lambda captures
    // nothing, gets `out` as its context and appends. Four channels go in, but JPEG has no alpha,
    // so the clear corner is lost.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, image.width, image.height, 4, image.pixels.data(), 80);
    return out;
}

// `bytes` deflated with a zlib (windowBits 15) or gzip (31) wrapper.
std::vector<uint8_t> deflateWith(const std::vector<uint8_t>& bytes, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound, asked after deflateInit2, allows for the chosen wrapper, so the single
    // Z_FINISH call has room to end the stream. The buffer is then cut to the bytes really
    // written.
    std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void imageSeeds() {
    writeSeed("image_decode", "rgba-5x3.png", engine::encodePng(picture(5, 3)));
    writeSeed("image_decode", "rgba-1x1.png", engine::encodePng(picture(1, 1)));
    writeSeed("image_decode", "gradient-16x8.jpg", jpeg(picture(16, 8)));
}

// In the round-trip seeds the target adds 1 to each side byte: 2 and 1 give a 3x2 picture of 24
// pixel bytes, which the eight fill bytes cover three times over.
void atlasSeeds() {
    writeSeed("atlas_decode", "plain-4x4.pvr.ccz", engine::encodePvrCcz(picture(4, 4), nullptr));
    // Uses the same key that the atlas_decode target sets at start-up, so this seed can be decoded
    // there.
    writeSeed("atlas_decode", "encrypted-6x2.pvr.ccz", engine::encodePvrCcz(picture(6, 2), &fuzz::kAtlasKey));
    writeSeed("atlas_decode", "encrypted-1x1.pvr.ccz", engine::encodePvrCcz(picture(1, 1), &fuzz::kAtlasKey));
    // Round trip: encryption flag, width and height bytes, then pixel bytes.
    writeSeed("atlas_roundtrip", "plain-3x2", std::vector<uint8_t>{0, 2, 1, 10, 20, 30, 255, 0, 0, 0, 0});
    writeSeed("atlas_roundtrip", "encrypted-1x1", std::vector<uint8_t>{1, 0, 0, 1, 2, 3, 4});
    // Five fill bytes serve 256 pixel bytes; five is no multiple of four, so the pattern shifts by
    // one channel with each pixel.
    writeSeed("atlas_roundtrip", "encrypted-8x8", std::vector<uint8_t>{1, 7, 7, 0x5a, 0xa5, 0x00, 0xff, 0x12});
}

void atlasListSeeds() {
    engine::AtlasPlist atlas;
    atlas.textureFileName = "atlas.pvr.ccz";
    atlas.textureSize = engine::Size(64, 64);
    atlas.frames.push_back({"button.png", engine::Rect(0, 0, 20, 10), false, engine::Vec2(0, 0), engine::Size(20, 10)});
    // A rotated frame with a fractional and a negative offset. It stays inside the 64 x 64 texture
    // whichever way its sides are taken: x ends at 34, or at 38 with the sides swapped.
    atlas.frames.push_back({"tile_1.png", engine::Rect(22, 0, 12, 16), true, engine::Vec2(1.5f, -2), engine::Size(16, 20)});
    atlas.frames.push_back({"dot.png", engine::Rect(40, 40, 3, 3), false, engine::Vec2(0, 0.5f), engine::Size(4, 4)});
    writeSeed("atlas_plist", "format2.plist", engine::writeAtlasPlist(atlas));
    // Spelled out by hand rather than made by writeAtlasPlist, with keys such as textureRect and
    // spriteOffset and with format 3 in the metadata.
    writeSeed("atlas_plist", "format3.plist",
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>frames</key><dict><key>a.png</key><dict>"
                          "<key>textureRect</key><string>{{2,2},{8,6}}</string>"
                          "<key>spriteOffset</key><string>{0,1}</string>"
                          "<key>textureRotated</key><true/>"
                          "<key>spriteSourceSize</key><string>{10,8}</string>"
                          "</dict></dict><key>metadata</key><dict><key>format</key><integer>3</integer>"
                          "<key>size</key><string>{64,64}</string>"
                          "<key>textureFileName</key><string>atlas.pvr.ccz</string></dict></dict></plist>\n"));
}

// `pictureEntry` goes in as raw XML just before the closing tags, so it must be made of whole key
// and value pairs. The motion values are the same for each list; the particle limit, the duration
// and the picture vary.
std::string particleList(const std::string& pictureEntry, int maxParticles, double duration) {
    auto real = [](const char* key, double value) {
        // std::to_string writes six decimals, so 0.3 becomes 0.300000.
        return std::string("<key>") + key + "</key><real>" + std::to_string(value) + "</real>\n";
    };
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    text += "<key>maxParticles</key><integer>" + std::to_string(maxParticles) + "</integer>\n";
    text += real("duration", duration) + real("particleLifespan", 0.5) + real("particleLifespanVariance", 0.2);
    text += real("emissionRate", 120) + real("angle", 90) + real("angleVariance", 180);
    text += real("speed", 100) + real("speedVariance", 30) + real("gravityx", 0) + real("gravityy", -200);
    text += real("radialAcceleration", 10) + real("tangentialAcceleration", 5);
    text += real("sourcePositionx", 10) + real("sourcePositiony", 20) + real("sourcePositionVariancex", 4);
    text += real("startColorRed", 1) + real("startColorGreen", 0.8) + real("startColorBlue", 0.2) + real("startColorAlpha", 1);
    text += real("finishColorAlpha", 0) + real("startParticleSize", 12) + real("finishParticleSize", 2);
    text += real("rotationStart", 0) + real("rotationEnd", 360) + real("blendFuncDestination", 1);
    return text + pictureEntry + "</dict></plist>\n";
}

void particleSeeds() {
    const std::vector<uint8_t> png = engine::encodePng(picture(4, 4));
    // spark.png is the picture that the particle_list target writes into its asset folder.
    writeSeed("particle_list", "beside.plist",
              particleList("<key>textureFileName</key><string>spark.png</string>\n", 40, 0.3));
    // The target writes no none.png, so the picture has to come from the embedded gzip data.
    writeSeed("particle_list", "embedded-gzip.plist",
              particleList("<key>textureFileName</key><string>none.png</string>\n<key>textureImageData</key><string>" +
                               engine::base64::encode(deflateWith(png, 31)) + "</string>\n",
                           25, -1));
    writeSeed("particle_list", "embedded-zlib.plist",
              particleList("<key>textureImageData</key><string>" + engine::base64::encode(deflateWith(png, 15)) + "</string>\n", 8, 1));
}

void settingsSeeds() {
    const fs::path folder = fs::temp_directory_path() / "zorvanta-fuzz-seeds";
    // Clears what an interrupted run may have left, so the store starts with just the keys set
    // below.
    fs::remove_all(folder);
    engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setBoolForKey("sound", false);
    store->setIntegerForKey("level", 37);
    store->setIntegerForKey("user_h", 4);
    store->setStringForKey("GameListAds", "{\"ads\":[]}");
    // The store is ended before its file is read back as plain bytes.
    engine::SettingsStore::destroyInstance();
    std::ifstream file(folder / engine::SettingsStore::kFileName, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    writeSeed("settings_store", "four-keys.db", bytes);
    // The same file cut short in its second page, as a crash mid-copy would leave it.
    writeSeed("settings_store", "cut-short.db", std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 6000)));
    fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FUZZ_DIR\n", argv[0]);
        return 2;
    }
    fuzzDir = argv[1];
    imageSeeds();
    atlasSeeds();
    atlasListSeeds();
    particleSeeds();
    // This step points the process-wide writable path at a temporary folder and does not set it
    // back; the seeds themselves are still written through fuzzDir.
    settingsSeeds();
    return 0;
}
