/*
 * Checks encodePvrCcz and decodePvrCcz against each other and against files assembled by hand, so
 * an error shared by both directions still shows. The helpers build such a file from the inside
 * out: PVR header and pixels, then a zlib stream, then the 16-byte container with a length field
 * the caller chooses. The encoder takes its key as an argument, while the decoder uses the one
 * given to setAtlasKey, which the fixture sets before each test and clears afterwards. Malformed
 * input goes through expectFailure, which demands an empty result and exactly one log line.
 */
#include "engine/textures/AtlasCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "AllocationCounter.h"
#include "TestPictures.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

const AtlasKey kKey = {{0x5a1c7e93, 0x2b4d8f06, 0x9e3a71c5, 0x47d0b2e8}};

// The container's length field is big-endian; PVR fields and the cipher's words are little-endian.
// Widening a byte before shifting by 24 keeps a value of 0x80 or more out of the sign bit of an
// int.
uint32_t bigEndian32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint32_t littleEndian32(const uint8_t* p) { return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]; }

void putLittleEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A PVR v3 header written straight from the format's field list.
std::vector<uint8_t> pvrHeader(uint32_t width, uint32_t height, const char channels[4] = "rgba", uint32_t metadata = 0) {
    std::vector<uint8_t> out;
    putLittleEndian32(out, 0x03525650);
    putLittleEndian32(out, 0);
    // Four channel letters followed by four bit counts make up the 8-byte pixel format.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(channels[i]));
    for (int i = 0; i < 4; ++i) out.push_back(8);
    // Height comes before width. These nine fields take 36 bytes after the first 16, which gives
    // the 52-byte header that the tests below count on.
    for (uint32_t field : {0u, 0u, height, width, 1u, 1u, 1u, 1u, metadata}) putLittleEndian32(out, field);
    return out;
}

// compressBound gives the worst-case size and compress overwrites it with the real one. Without
// the final resize, the spare bytes would follow the stream, which the decoder rejects.
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress(out.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
    out.resize(size);
    return out;
}

// A plain container around `body` whose length field says `length`.
std::vector<uint8_t> container(uint32_t length, const std::vector<uint8_t>& body) {
    // Bytes 4 and 5 are the compression type, zero for zlib. The big-endian length lands at offset
    // 12 and the body at 16. The length is a parameter so that a test can make it disagree with
    // the body.
    std::vector<uint8_t> out = {'C', 'C', 'Z', '!', 0, 0, 0, 1, 0, 0, 0, 0};
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(length >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The uncompressed content of a texture of the picture, as the format lays it out.
std::vector<uint8_t> pvrTexture(const Image& image) {
    std::vector<uint8_t> data = pvrHeader(image.width, image.height);
    data.insert(data.end(), image.pixels.begin(), image.pixels.end());
    return data;
}

class AtlasCodec : public ::testing::Test {
protected:
    void SetUp() override { setAtlasKey(kKey); }
    void TearDown() override { clearAtlasKey(); }

    // Decodes `bytes`, expecting a failure with exactly one log line that contains `reason`.
    void expectFailure(const std::vector<uint8_t>& bytes, const std::string& reason, const std::string& label) {
        // The capture starts right before the decode, so only that call's lines are counted. A
        // failed ASSERT_EQ leaves just this helper, before lines()[0] could be read from an empty
        // list.
        LogCapture capture;
        EXPECT_FALSE(decodePvrCcz(bytes)) << label;
        ASSERT_EQ(capture.lines().size(), 1u) << label;
        EXPECT_NE(capture.lines()[0].find(reason), std::string::npos) << label << ": " << capture.lines()[0];
    }

    Image picture_ = test::makePattern(37, 23, 5);
};

TEST_F(AtlasCodec, RoundTripsPlainAndEncrypted) {
    // The cast gives both list elements the same type; a bare nullptr beside &kKey would not let
    // the loop deduce one.
    for (const AtlasKey* key : {static_cast<const AtlasKey*>(nullptr), &kKey}) {
        LogCapture capture;
        auto decoded = decodePvrCcz(encodePvrCcz(picture_, key));
        ASSERT_TRUE(decoded) << (key ? "encrypted" : "plain");
        EXPECT_EQ(decoded->width, 37);
        EXPECT_EQ(decoded->height, 23);
        EXPECT_EQ(decoded->pixels, picture_.pixels);
        EXPECT_TRUE(capture.lines().empty());
    }
}

TEST_F(AtlasCodec, PlainFileFollowsTheContainerAndPvrLayout) {
    std::vector<uint8_t> file = encodePvrCcz(picture_, nullptr);
    // Must hold before the header bytes are read and before 16 is subtracted from an unsigned
    // size.
    ASSERT_GT(file.size(), 16u);
    EXPECT_EQ(std::memcmp(file.data(), "CCZ!", 4), 0);
    EXPECT_EQ(file[4] << 8 | file[5], 0);  // zlib
    const uint32_t pixelBytes = 37 * 23 * 4;
    // 37 * 23 * 4 = 3404 bytes of pixels, so the length field must read 3456: it counts the PVR
    // header too, but not the container's own 16 bytes.
    EXPECT_EQ(bigEndian32(file.data() + 12), 52 + pixelBytes);

    std::vector<uint8_t> inner(52 + pixelBytes);
    uLongf innerSize = static_cast<uLongf>(inner.size());
    // The buffer has exactly the expected size, so a longer stream makes uncompress fail, and the
    // next check catches a shorter one.
    ASSERT_EQ(uncompress(inner.data(), &innerSize, file.data() + 16, static_cast<uLong>(file.size() - 16)), Z_OK);
    ASSERT_EQ(innerSize, inner.size());
    EXPECT_EQ(std::vector<uint8_t>(inner.begin(), inner.begin() + 52), pvrHeader(37, 23));
    EXPECT_EQ(std::vector<uint8_t>(inner.begin() + 52, inner.end()), picture_.pixels);
}

TEST_F(AtlasCodec, EncryptedFileEnciphersTheWholeWordsOfThePlainBody) {
    std::vector<uint8_t> plain = encodePvrCcz(picture_, nullptr);
    std::vector<uint8_t> encrypted = encodePvrCcz(picture_, &kKey);
    ASSERT_EQ(encrypted.size(), plain.size());
    EXPECT_EQ(std::memcmp(encrypted.data(), "CCZp", 4), 0);
    // Compression type through length field stay in clear, so within the header only the magic
    // tells the two kinds apart.
    EXPECT_TRUE(std::equal(plain.begin() + 4, plain.begin() + 16, encrypted.begin() + 4));
    // Rounds down to full 4-byte words: a body of 10 bytes has 8 enciphered, and the last 2 must
    // come through unchanged.
    size_t body = plain.size() - 16, whole = body / 4 * 4;
    size_t differing = 0;
    for (size_t i = 16; i < 16 + whole; i += 4)
        differing += littleEndian32(plain.data() + i) != littleEndian32(encrypted.data() + i);
    // Lets one word encipher to itself by chance: of 100 words, at least 99 must differ.
    EXPECT_GT(differing, whole / 4 - 2);
    EXPECT_TRUE(std::equal(plain.begin() + 16 + whole, plain.end(), encrypted.begin() + 16 + whole));
}

TEST_F(AtlasCodec, ReadsPvrMetadataAndSkipsIt) {
    // 300 does not fit in one byte, so a reader that took only the low byte of the field would
    // skip 44 bytes and return filler as pixels. The real pixels start at 52 + 300 = 352.
    std::vector<uint8_t> data = pvrHeader(2, 1, "rgba", 300);
    data.insert(data.end(), 300, 0xEE);
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    data.insert(data.end(), pixels.begin(), pixels.end());
    auto decoded = decodePvrCcz(container(static_cast<uint32_t>(data.size()), zlibCompress(data)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, pixels);
}

TEST_F(AtlasCodec, WrongKeyFailsWithOneLine) {
    std::vector<uint8_t> file = encodePvrCcz(picture_, &kKey);
    for (int word = 0; word < 4; ++word) {
        AtlasKey wrong = kKey;
        // Flipping the lowest bit of one word at a time shows that every word of the key matters.
        // Each setAtlasKey call has to replace the key of the round before.
        wrong.words[word] ^= 1;
        setAtlasKey(wrong);
        expectFailure(file, "wrong atlas key", "key word " + std::to_string(word));
    }
}

TEST_F(AtlasCodec, EncryptedFileBeforeTheKeyIsSetFailsWithOneLine) {
    std::vector<uint8_t> file = encodePvrCcz(picture_, &kKey);
    // Clearing the key affects only the decoder, since the file was already enciphered with the
    // key passed in.
    clearAtlasKey();
    expectFailure(file, "before the atlas key was set", "no key");
}

TEST_F(AtlasCodec, TruncatedFilesFailWithOneLine) {
    for (const AtlasKey* key : {static_cast<const AtlasKey*>(nullptr), &kKey}) {
        std::vector<uint8_t> file = encodePvrCcz(picture_, key);
        // The cuts fall before and inside the header, right after it, one byte into the body,
        // further in, and just before the last byte, where only the end of zlib's checksum is
        // lost.
        for (size_t keep : {size_t{0}, size_t{10}, size_t{16}, size_t{17}, size_t{30}, file.size() / 2, file.size() - 1}) {
            std::vector<uint8_t> cut(file.begin(), file.begin() + keep);
            std::string label = std::string(key ? "encrypted" : "plain") + " cut to " + std::to_string(keep);
            expectFailure(cut, "", label);
        }
    }
}

TEST_F(AtlasCodec, ReasonsNameWhatIsWrong) {
    std::vector<uint8_t> plain = encodePvrCcz(picture_, nullptr);
    std::vector<uint8_t> halfPlain(plain.begin(), plain.begin() + plain.size() / 2);
    std::vector<uint8_t> badMagic = plain;
    badMagic[3] = '?';
    std::vector<uint8_t> otherCompression = plain;
    // The low byte of the big-endian compression type, hence the "type 1" expected in the message.
    otherCompression[5] = 1;
    std::vector<uint8_t> damaged = plain;
    damaged[16 + (plain.size() - 16) / 2] ^= 0x55;
    std::vector<uint8_t> trailing = plain;
    trailing.push_back(0);
    // 3 x 2 pixels take 24 bytes, so a correct length field is 52 + 24 = 76. The streams made from
    // it inflate to 80 and 72 bytes while their headers still describe 76.
    Image one = test::makePattern(3, 2);
    std::vector<uint8_t> moreThanSaid = pvrTexture(one);
    moreThanSaid.insert(moreThanSaid.end(), {9, 9, 9, 9});
    std::vector<uint8_t> lessThanSaid = pvrTexture(one);
    lessThanSaid.resize(lessThanSaid.size() - 4);
    std::vector<uint8_t> bgra = pvrHeader(3, 2, "bgra");
    bgra.insert(bgra.end(), one.pixels.begin(), one.pixels.end());
    // This texture is itself valid; only the length fields put around it are wrong. With 72 the
    // stream is also too long, yet the reason must name 3x2, so the header has to be compared with
    // the length field before the excess is reported.
    std::vector<uint8_t> mismatch = pvrTexture(one);

    struct Case {
        std::string label;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"too short", {'C', 'C', 'Z', '!'}, "too short"},
        {"bad magic", badMagic, "magic"},
        {"other compression", otherCompression, "compression type 1"},
        {"plain cut in half", halfPlain, "ends early"},
        {"damaged body", damaged, "damaged file"},
        {"byte after the stream", trailing, "follow the compressed stream"},
        {"stream longer than the length field", container(52 + 24, zlibCompress(moreThanSaid)), "more than"},
        {"stream shorter than the length field", container(52 + 24, zlibCompress(lessThanSaid)), "less than"},
        {"other pixel format", container(52 + 24, zlibCompress(bgra)), "RGBA8888"},
        {"length field disagrees with the PVR size", container(52 + 20, zlibCompress(mismatch)), "3x2"},
        {"length field below a PVR header", container(20, zlibCompress(mismatch)), "length field 20"},
    };
    for (const Case& c : cases) expectFailure(c.bytes, c.reason, c.label);
}

TEST_F(AtlasCodec, LengthFieldsBeyondTheFileAllocateNothingOfTheirSize) {
    // Both claim a 16384 x 16384 texture (1 GiB of pixels) inside a few dozen bytes.
    std::vector<uint8_t> body = zlibCompress(pvrHeader(16384, 16384));
    const uint32_t claimed = 52u + 16384u * 16384u * 4u;
    struct Case {
        std::string label;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    // Deflate can expand data by roughly a thousand times at most. The 1 GiB claim is therefore
    // refused from the body's size alone, while 1000 times the body passes that bound and has to
    // be stopped by the size in the PVR header.
    const std::vector<Case> cases = {
        {"length field beyond what the body can inflate to", container(claimed, body), "impossible"},
        {"length field within bounds, PVR size beyond it", container(static_cast<uint32_t>(body.size() * 1000), body),
         "does not fill the length field"},
        {"largest length field", container(0xFFFFFFFFu, body), "impossible"},
    };
    for (const Case& c : cases) {
        // A forged length field must never turn into a matching allocation.
        const size_t largest = allocation_counter::largestAllocation([&] { expectFailure(c.bytes, c.reason, c.label); });
        EXPECT_LT(largest, size_t{1} << 20) << c.label;
    }
}

TEST_F(AtlasCodec, RandomBytesFailWithOneLine) {
    // The fixed seed and the standard's exact definition of mt19937 make a failing input
    // repeatable.
    std::mt19937 random(1234);
    auto randomBytes = [&](size_t size) {
        std::vector<uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        return bytes;
    };
    for (size_t size : {0u, 3u, 16u, 64u, 4096u}) expectFailure(randomBytes(size), "", "random " + std::to_string(size));
    // Random bodies behind valid headers reach the cipher and zlib.
    for (const char* magic : {"CCZ!", "CCZp"}) {
        for (size_t size : {8u, 100u, 5000u}) {
            // The length fields, 84, 452 and 20052, stay within what such bodies could inflate to,
            // so the files are not turned away for an impossible length. The magic is then
            // overwritten in place to select the plain or the enciphered path.
            std::vector<uint8_t> file = container(static_cast<uint32_t>(52 + 4 * size), randomBytes(size));
            std::memcpy(file.data(), magic, 4);
            expectFailure(file, "", std::string(magic) + " with random body of " + std::to_string(size));
        }
    }
}

TEST_F(AtlasCodec, EncodingNothingGivesNoBytes) {
    // A picture without pixels gives an empty vector, not a container holding just a header, even
    // when a key is passed.
    EXPECT_TRUE(encodePvrCcz(Image{}, &kKey).empty());
}

}  // namespace
}  // namespace engine
