// The generated asset root holds every file the game names, at the sizes its layout relies on.
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/base/Base64.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/AtlasPlist.h"
#include "engine/textures/Image.h"

namespace {

// The first path is the asset root under test; the second holds the hand-written files that the
// last test compares with their copies there.
const std::filesystem::path kAssetDir = ZORVANTA_ASSET_DIR;
const std::filesystem::path kCommittedDir = std::filesystem::path(ZORVANTA_SOURCE_DIR) / "assets";

// Expected name and pixel size, used both for separate image files and for frames inside an atlas.
struct Picture {
    const char* name;
    int width, height;
};

// A file that cannot be opened gives an empty vector, so a missing asset shows up in the caller's
// own check.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when the region holds both visible pixels and more than one colour: something was drawn there.
bool hasDrawing(const engine::Image& image, int x0, int y0, int width, int height) {
    // Each pixel is four bytes with alpha last. A fully transparent region fails the first
    // condition and a single flat colour the second. The caller must keep the region inside the
    // image, since the coordinates are not checked here.
    bool visible = false, varied = false;
    const uint8_t* first = image.at(x0, y0);
    for (int y = y0; y < y0 + height && !(visible && varied); ++y)
        for (int x = x0; x < x0 + width; ++x) {
            const uint8_t* p = image.at(x, y);
            visible = visible || p[3] > 0;
            varied = varied || !std::equal(p, p + 4, first);
        }
    return visible && varied;
}

// Unpacks a gzip stream in blocks of 16384 bytes. The result is empty when the stream is damaged
// or cut short, so a partial text is never returned.
std::string gunzip(const std::vector<uint8_t>& packed) {
    z_stream stream{};
    // 15 + 16: a gzip wrapper, not a zlib one, is expected.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
    std::string out;
    char buffer[16384];
    // The cast satisfies zlib's non-const input pointer; inflate only reads from it.
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    // Truncated input makes inflate report a lack of progress instead of Z_OK, which ends the loop
    // without reaching Z_STREAM_END.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // The space left over tells how much was produced: with 384 bytes still free, 16000 are
        // appended.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

// Values of a flat property-list dict: key -> (element name, text).
std::map<std::string, std::pair<std::string, std::string>> readDict(const std::filesystem::path& path) {
    std::map<std::string, std::pair<std::string, std::string>> values;
    pugi::xml_document document;
    // An unreadable or malformed file gives an empty map, so the key counts in the test then fail.
    if (!document.load_file(path.c_str())) return values;
    pugi::xml_node dict = document.child("plist").child("dict");
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // In a property list the value element directly follows its key. The parser drops
        // whitespace between elements by default, so the next sibling is that element and not a
        // line break.
        pugi::xml_node value = key.next_sibling();
        values[key.child_value()] = {value.name(), value.child_value()};
    }
    return values;
}

// The result stays not ok until the whole stream has been decoded. The peak is a fraction of full
// scale, from 0 to 1.
struct DecodedSound {
    bool ok = false;
    int sampleRate = 0;
    double seconds = 0;
    double peak = 0;
};

// Decodes an MP3 file with LAME's decoder; the length excludes the encoder's delay and padding.
DecodedSound decodeMp3(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes = readFile(path);
    DecodedSound sound;
    hip_t decoder = hip_decode_init();
    // An MPEG-1 Layer III frame has 1152 samples per channel, so each buffer has room for eight
    // frames.
    std::vector<short> left(1152 * 8), right(1152 * 8);
    mp3data_struct header{};
    // Negative values mark the encoder's delay and padding as not yet found. If the stream never
    // supplies them, its true length cannot be worked out and the sound is refused after the loop.
    int delay = -1, padding = -1;
    long total = 0;
    int peak = 0;
    // The decoder takes the file in pieces and hands back one frame a call; empty input drains it.
    const size_t piece = 1024;
    size_t position = 0;
    for (;;) {
        // Once the file is used up the length becomes 0, and the calls go on with empty input to
        // fetch frames still held by the decoder.
        size_t length = std::min(piece, bytes.size() - position);
        int count = hip_decode1_headersB(decoder, bytes.data() + position, length, left.data(), right.data(),
                                         &header, &delay, &padding);
        position += length;
        // The decoder is released on this path as well as after the loop; the result goes back
        // with ok still false.
        if (count < 0) {
            hip_decode_exit(decoder);
            return sound;
        }
        // A count of 0 after a non-empty piece just means that the decoder needs more bytes. Only
        // 0 from empty input means that nothing is left.
        if (count == 0 && length == 0) break;
        total += count;
        // The peak is taken from the left channel. Widening to int first lets -32768 have a
        // positive absolute value.
        for (int i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(left[i])));
    }
    hip_decode_exit(decoder);
    if (!header.header_parsed || delay < 0 || padding < 0) return sound;
    sound.ok = true;
    sound.sampleRate = header.samplerate;
    // For example, 40 frames give 46080 samples; less 1980 of delay and padding, 44100 remain,
    // which at 44100 Hz is 1.0 second.
    sound.seconds = static_cast<double>(total - delay - padding) / header.samplerate;
    sound.peak = peak / 32768.0;
    return sound;
}

}  // namespace

TEST(GeneratedAssets, ImageFilesHaveTheirSizesAndContent) {
    const Picture pictures[] = {
        {"bg_home.jpg", 720, 1200},   {"bg_play.jpg", 720, 1200},   {"logo_720p.jpg", 480, 800},
        {"title_tesk.png", 420, 180}, {"level_pack1.png", 420, 540}, {"level_pack2.png", 420, 540},
        {"level_pack3.png", 420, 540}, {"level_pack4.png", 420, 540}, {"level_pack5.png", 420, 540},
        {"locked.png", 48, 48},       {"bg_inapp.png", 600, 750},   {"bg_inapp_2.png", 510, 90},
        {"x.png", 72, 72},            {"hint.png", 60, 60},         {"button_buy.png", 165, 66},
        {"stars.png", 64, 64},
    };
    // A file that does not decode ends the test at once, because its size cannot be read. A wrong
    // size or an empty picture is recorded and the loop goes on.
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        std::vector<uint8_t> bytes = readFile(kAssetDir / picture.name);
        auto image = engine::decodeImage(bytes);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, picture.width);
        EXPECT_EQ(image->height, picture.height);
        EXPECT_TRUE(hasDrawing(*image, 0, 0, image->width, image->height));
    }
}

TEST(GeneratedAssets, PackCardsDifferFromOneAnother) {
    std::vector<std::vector<uint8_t>> cards;
    for (int pack = 1; pack <= 5; ++pack) {
        auto image = engine::decodeImage(readFile(kAssetDir / ("level_pack" + std::to_string(pack) + ".png")));
        ASSERT_TRUE(image.has_value());
        // Decoded pixels are compared, not file bytes, so two files that differ only in their
        // compression still count as the same card.
        cards.push_back(image->pixels);
    }
    // Starting b after a compares each pair once: five cards make ten comparisons.
    for (size_t a = 0; a < cards.size(); ++a)
        for (size_t b = a + 1; b < cards.size(); ++b) EXPECT_NE(cards[a], cards[b]) << "packs " << a + 1 << ", " << b + 1;
}

TEST(GeneratedAssets, PlayBackgroundFramesTheBoardCells) {
    auto image = engine::decodeImage(readFile(kAssetDir / "bg_play.jpg"));
    ASSERT_TRUE(image.has_value());
    // The rows below depend on this height: 800 design units at 1.5 pixels each make 1200. A row
    // is 1200 minus 1.5 times y, so y 150 is row 975.
    ASSERT_EQ(image->height, 1200);
    // Design units are 1.5 pixels, y upwards: the cells span y 150 to 771, so rows 43 to 975 are board
    // (dark) while the sky above and below it is light.
    auto brightness = [&](int x, int y) {
        // The mean of red, green and blue, from 0 to 255, with rows counted from the top.
        const uint8_t* p = image->at(x, y);
        return (p[0] + p[1] + p[2]) / 3;
    };
    // Rows 600 and 100 fall within the board's 43 to 975, one at the middle and one near the left
    // edge; rows 10 and 1010 fall outside it. JPEG compression shifts exact colours, so bounds are
    // used, with a gap between 110 and 140.
    EXPECT_LT(brightness(360, 600), 110);
    EXPECT_LT(brightness(52, 100), 110);
    EXPECT_GT(brightness(360, 10), 140);
    EXPECT_GT(brightness(360, 1010), 140);
}

// Checks each atlas in three steps: the frame names in its property list, the texture's need for
// the right key, and the size, bounds and content of each frame.
TEST(GeneratedAssets, AtlasesHoldExactlyTheirFramesAndNeedTheBuildKey) {
    struct Atlas {
        const char* name;
        std::vector<Picture> frames;
    };
    const Atlas atlases[] = {
        {"vessimo",
         {{"tesk1.png", 102, 102},        {"tesk2.png", 102, 102},        {"tesk3.png", 102, 102},
          {"tesk4.png", 102, 102},        {"tesk5.png", 102, 102},        {"tesk6.png", 102, 102},
          {"left.png", 96, 96},           {"circle.png", 150, 150},       {"button_back.png", 96, 96},
          {"button_hint.png", 96, 96},    {"move.png", 210, 140},         {"bg_pop_exit.png", 600, 660},
          {"title_complete.png", 480, 120}, {"title_failed.png", 480, 120}, {"button_pop.png", 300, 90},
          {"btn_play.png", 300, 120},     {"btn_face.png", 150, 150},     {"btn_store.png", 150, 150},
          {"sound_on.png", 150, 150},     {"sound_off.png", 150, 150},    {"title_game_select.png", 450, 150},
          {"title_select.png", 450, 150}, {"dot_1.png", 30, 30},          {"dot_2.png", 30, 30},
          {"bg_number.png", 120, 120},    {"bg_number_disable.png", 120, 120}, {"bg_number_2.png", 660, 60}}},
        {"drennic_common_p",
         {{"bg_quit.png", 480, 800},
          {"button_try.png", 64, 64},
          {"button_try_on.png", 64, 64},
          {"button_exit.png", 64, 64},
          {"button_exit_on.png", 64, 64},
          {"button_cancel.png", 64, 64},
          {"button_cancel_on.png", 64, 64},
          {"loading.png", 96, 96}}},
    };
    for (const Atlas& atlas : atlases) {
        SCOPED_TRACE(atlas.name);
        std::vector<uint8_t> plistBytes = readFile(kAssetDir / (std::string(atlas.name) + ".plist"));
        std::string error;
        // The parser fills in the error text, which the assertion prints if there is no result.
        auto plist = engine::parseAtlasPlist(std::string(plistBytes.begin(), plistBytes.end()), error);
        ASSERT_TRUE(plist.has_value()) << error;
        EXPECT_EQ(plist->textureFileName, std::string(atlas.name) + ".pvr.ccz");

        std::map<std::string, engine::AtlasFrameRecord> frames;
        for (const auto& frame : plist->frames) frames[frame.name] = frame;
        std::set<std::string> expected, found;
        for (const Picture& picture : atlas.frames) expected.insert(picture.name);
        for (const auto& [name, frame] : frames) found.insert(name);
        // Comparing whole sets catches a missing frame as well as an extra one, and the failure
        // message shows both lists.
        EXPECT_EQ(found, expected);

        std::vector<uint8_t> texture = readFile(kAssetDir / plist->textureFileName);
        // The atlas key is state shared by the whole process. Clearing it first keeps a key set
        // earlier from making this decode succeed.
        engine::clearAtlasKey();
        std::string keyError;
        EXPECT_FALSE(engine::tryDecodePvrCcz(texture, keyError).has_value()) << "decodes without a key";
        engine::AtlasKey wrong = build_settings::kAtlasKey;
        // Flipping a single bit gives a key that is certain to differ from the real one while the
        // other words stay right.
        wrong.words[2] ^= 0x1u;
        engine::setAtlasKey(wrong);
        EXPECT_FALSE(engine::tryDecodePvrCcz(texture, keyError).has_value()) << "decodes with a wrong key";
        engine::setAtlasKey(build_settings::kAtlasKey);
        auto image = engine::tryDecodePvrCcz(texture, keyError);
        // Cleared before the assertion, which may leave the test, so the key does not stay set for
        // later tests.
        engine::clearAtlasKey();
        ASSERT_TRUE(image.has_value()) << keyError;
        EXPECT_EQ(image->width, static_cast<int>(plist->textureSize.width));
        EXPECT_EQ(image->height, static_cast<int>(plist->textureSize.height));

        for (const Picture& picture : atlas.frames) {
            SCOPED_TRACE(picture.name);
            auto it = frames.find(picture.name);
            if (it == frames.end()) continue;  // reported by the name comparison above
            const engine::AtlasFrameRecord& frame = it->second;
            // The layout relies on the frame's source size, so that is what must equal the table's
            // size; the rectangle below only locates the pixels in the texture.
            EXPECT_EQ(frame.sourceSize.width, picture.width);
            EXPECT_EQ(frame.sourceSize.height, picture.height);
            int x = static_cast<int>(frame.rect.origin.x), y = static_cast<int>(frame.rect.origin.y);
            // A rotated frame lies on its side in the texture while its rectangle keeps the
            // upright size. A rectangle of 210 by 140 then covers 140 by 210 pixels, so the sides
            // are swapped for the bounds and content checks.
            int w = static_cast<int>(frame.rotated ? frame.rect.size.height : frame.rect.size.width);
            int h = static_cast<int>(frame.rotated ? frame.rect.size.width : frame.rect.size.height);
            // These must hold before the pixels are read, since hasDrawing does not check its
            // region.
            ASSERT_LE(x + w, image->width);
            ASSERT_LE(y + h, image->height);
            EXPECT_TRUE(hasDrawing(*image, x, y, w, h));
        }
    }
}

TEST(GeneratedAssets, StarParticlesAreAShortBurstWithAnEmbeddedTexture) {
    auto values = readDict(kAssetDir / "stars.plist");
    const char* required[] = {
        "maxParticles", "duration", "particleLifespan", "particleLifespanVariance", "speed", "speedVariance",
        "angle", "angleVariance", "gravityx", "gravityy", "emitterType", "startColorRed", "startColorGreen",
        "startColorBlue", "startColorAlpha", "startColorVarianceRed", "startColorVarianceGreen",
        "startColorVarianceBlue", "startColorVarianceAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
        "finishColorAlpha", "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
        "sourcePositionVariancex", "sourcePositionVariancey", "blendFuncSource", "blendFuncDestination",
        "textureFileName", "textureImageData"};
    // The loop names each absent key in one run instead of stopping at the first.
    for (const char* key : required) EXPECT_EQ(values.count(key), 1u) << key;
    // A missing duration would reach stod as empty text, which throws, so the test stops here
    // first.
    ASSERT_EQ(values.count("duration"), 1u);
    double duration = std::stod(values["duration"].second);
    EXPECT_GT(duration, 0.3);
    EXPECT_LT(duration, 0.5);
    // Both the element name and the text must match: a 0 stored as a real or a string would fail.
    EXPECT_EQ(values["emitterType"], std::make_pair(std::string("integer"), std::string("0")));
    EXPECT_GT(std::stoi(values["maxParticles"].second), 0);
    // Colour channels in this file are fractions from 0 to 1, not bytes from 0 to 255.
    for (const char* channel : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha"}) {
        double value = std::stod(values[channel].second);
        EXPECT_GE(value, 0) << channel;
        EXPECT_LE(value, 1) << channel;
    }

    // The texture is wrapped three times: an image file, compressed with gzip, written as base64.
    // Text that does not decode becomes an empty vector, which the size check rejects before the
    // first two bytes are read.
    std::vector<uint8_t> gz = engine::base64::decode(values["textureImageData"].second).value_or(std::vector<uint8_t>{});
    ASSERT_GE(gz.size(), 2u);
    EXPECT_EQ(gz[0], 0x1f);  // gzip magic
    EXPECT_EQ(gz[1], 0x8b);
    std::string png = gunzip(gz);
    // The span only views the unpacked string, which stays alive until the end of the test.
    auto texture = engine::decodeImage(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(texture.has_value());
    EXPECT_TRUE(hasDrawing(*texture, 0, 0, texture->width, texture->height));
}

TEST(GeneratedAssets, SoundsAreMp3sOfTheirLengths) {
    struct Sound {
        const char* name;
        double seconds;
    };
    const Sound sounds[] = {
        {"click.mp3", 0.06}, {"move.mp3", 0.15}, {"break.mp3", 0.2}, {"win.mp3", 1.0}, {"lose.mp3", 0.8}};
    for (const Sound& sound : sounds) {
        SCOPED_TRACE(sound.name);
        DecodedSound decoded = decodeMp3(kAssetDir / sound.name);
        // Stops here because the other fields are still zero when decoding fails.
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.sampleRate, 44100);
        // At 44100 Hz the tolerance is about 220 samples, well under one frame of 1152, so a sound
        // longer by a whole frame fails.
        EXPECT_NEAR(decoded.seconds, sound.seconds, 0.005);
        // Audible, and with headroom: several removal pops may play at once.
        EXPECT_GT(decoded.peak, 0.2);
        EXPECT_LT(decoded.peak, 0.9);
    }
}

TEST(GeneratedAssets, FontIsTrueTypeWithItsLicence) {
    std::vector<uint8_t> font = readFile(kAssetDir / "Cookies.ttf");
    // Guards the four-byte range taken from the start of the font on the next line.
    ASSERT_GE(font.size(), 4u);
    // These four bytes are the version 1.0 tag of a font with TrueType outlines; an OpenType font
    // with CFF outlines starts with "OTTO" instead.
    EXPECT_EQ(std::vector<uint8_t>(font.begin(), font.begin() + 4), (std::vector<uint8_t>{0, 1, 0, 0}));
    std::vector<uint8_t> licence = readFile(kAssetDir / "Cookies-LICENSE.txt");
    std::string text(licence.begin(), licence.end());
    EXPECT_NE(text.find("SIL OPEN FONT LICENSE"), std::string::npos);
}

// Walks the hand-written assets and looks for each one at the same relative path in the asset
// root. Extra files in the root are not reported, since the generated ones live there too.
TEST(GeneratedAssets, CommittedAssetsAreCopiedUnchanged) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(kCommittedDir))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kCommittedDir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    // With nothing to compare the test is reported as skipped, not as passed.
    if (files.empty()) GTEST_SKIP() << "the repository has no hand-written assets yet";
    for (const auto& file : files) {
        auto relative = std::filesystem::relative(file, kCommittedDir);
        SCOPED_TRACE(relative.string());
        // The comparison is byte for byte. A copy that is missing reads as empty and so differs
        // from a file with content.
        EXPECT_EQ(readFile(kAssetDir / relative), readFile(file));
    }
}
