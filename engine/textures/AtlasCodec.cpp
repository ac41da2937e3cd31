/*
 * Turns CCZ-wrapped PVR textures into RGBA images and back. Decoding checks the container header,
 * deciphers an encrypted body, then pulls the PVR header, the metadata and the pixels in that
 * order from one Inflater, so the picture is inflated straight into its own buffer. Encoding runs
 * the other way: PVR header and pixels become one zlib stream, which is enciphered if a key is
 * given and put behind the container header. Decoding takes its key from a variable shared by the
 * whole process, encoding from its argument. Both report failure through an empty result.
 */
#include "engine/textures/AtlasCodec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>

#include "engine/base/Log.h"
#include "engine/textures/Xxtea.h"

namespace engine {

namespace {

constexpr size_t kCczHeaderSize = 16;
// Also the smallest uncompressed length the decoder accepts, as a texture without its header
// cannot be read.
constexpr size_t kPvrHeaderSize = 52;
constexpr uint16_t kCompressionZlib = 0;
constexpr uint16_t kContainerVersion = 1;
constexpr uint32_t kPvrVersion = 0x03525650;
// Channel names 'r','g','b','a' in the low four bytes, 8 bits each in the high four.
constexpr uint64_t kPixelFormatRgba8888 = 0x0808080861626772ull;
// zlib cannot expand its input by more than about 1032 times; a length field beyond that is a lie.
constexpr uint64_t kMaxInflateRatio = 1032;

// Empty until setAtlasKey and again after clearAtlasKey. encodePvrCcz does not look at it.
std::optional<AtlasKey> atlasKey;

// Each byte is widened before its shift, since a top byte of 128 or more would otherwise be
// shifted into the sign of an int. The bytes 00 00 20 34 give 0x2034 = 8244.
uint32_t readBigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint16_t readBigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void writeBigEndian16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

void writeBigEndian32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

uint32_t readLittleEndian32(const uint8_t* p) {
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// The lowest byte goes first whatever the host's own order, so 0x2034 is stored as 34 20 00 00.
void writeLittleEndian32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Turns the body's whole words from little-endian storage into host order, or back.
void swapWordsIfBigEndianHost(uint32_t* words, size_t count) {
    // Swapping is its own inverse, which is why decoding can call this both before and after the
    // cipher. On a little-endian host the words already have the right order and nothing is done.
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < count; ++i) words[i] = __builtin_bswap32(words[i]);
    } else {
        (void)words;
        (void)count;
    }
}

// Reads a zlib stream piece by piece into caller-given buffers, turning zlib's results into reasons.
class Inflater {
public:
    // Borrows `data` and `damageHint` without copying, so both must outlive the object. The cast
    // only satisfies zlib's non-const pointer type; inflate does not write to its input. A
    // constructor cannot return failure, so a failed set-up is remembered and reported by the
    // first read.
    Inflater(const uint8_t* data, size_t size, const char* damageHint) : damageHint_(damageHint) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        ready_ = inflateInit(&stream_) == Z_OK;
    }
    ~Inflater() {
        if (ready_) inflateEnd(&stream_);
    }
    // A copy would share zlib's internal state, and both destructors would release it.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Fills all `size` bytes of `out` from the stream.
    bool read(uint8_t* out, size_t size, std::string& error) {
        if (!ready_) {
            error = "zlib cannot be set up";
            return false;
        }
        // One inflate call may deliver less than was asked for, so the loop continues behind what
        // has arrived. The stream keeps its place between calls, which lets the header, the
        // metadata and the pixels be read one after another.
        while (size > 0) {
            // Checked before inflating: the stream is over but bytes are still wanted.
            if (ended_) {
                error = std::string("the compressed body holds less than its length field says") + damageHint_;
                return false;
            }
            // Sizes stay below 4 GiB: they are bounded by the 32-bit length field.
            stream_.next_out = out;
            stream_.avail_out = static_cast<uInt>(size);
            int result = inflate(&stream_, Z_NO_FLUSH);
            size_t produced = size - stream_.avail_out;
            if (!accept(result, produced, error)) return false;
            out += produced;
            size -= produced;
        }
        return true;
    }

    // Checks that the stream ends here, with its checksum, and that no byte of the body follows it.
    bool finish(std::string& error) {
        // The last read may already have met the end of the stream. If it filled its buffer first,
        // the end marker and checksum can still be unread, and zlib must be called once more to
        // process them.
        if (!ended_) {
            // One byte of room is enough to tell the cases apart: a stream that is really over
            // leaves it unused, a longer one fills it.
            uint8_t extra = 0;
            stream_.next_out = &extra;
            stream_.avail_out = 1;
            int result = inflate(&stream_, Z_NO_FLUSH);
            if (!accept(result, 1 - stream_.avail_out, error)) return false;
            if (stream_.avail_out == 0) {
                error = std::string("the compressed body holds more than its length field says") + damageHint_;
                return false;
            }
        }
        if (stream_.avail_in != 0) {
            error = std::string("bytes follow the compressed stream") + damageHint_;
            return false;
        }
        return true;
    }

private:
    // Judges one inflate call for both read and finish. zlib reports the end of the stream only
    // after its checksum has matched, so `ended_` also means that the data is intact.
    bool accept(int result, size_t produced, std::string& error) {
        if (result == Z_STREAM_END) {
            ended_ = true;
            return true;
        }
        // Z_OK counts as progress only if bytes came out or input is left. With neither, the input
        // has run dry before the end of the stream, the same case that Z_BUF_ERROR reports on a
        // later call.
        if (result == Z_OK && (produced > 0 || stream_.avail_in > 0)) return true;
        if (result == Z_OK || result == Z_BUF_ERROR)
            error = std::string("the compressed body ends early") + damageHint_;
        else
            error = std::string("the compressed body cannot be inflated") + damageHint_;
        return false;
    }

    z_stream stream_{};
    const char* damageHint_;
    bool ready_ = false;
    bool ended_ = false;
};

// Filled field by field rather than copied from the file, because alignment can pad the struct to
// 56 bytes while the stored header has 52, and because the stored words are little-endian.
struct PvrHeader {
    uint32_t version, flags;
    uint64_t pixelFormat;
    uint32_t colourSpace, channelType, height, width, depth, surfaces, faces, mipmaps, metadataSize;
};

// Needs 52 readable bytes at `p`.
PvrHeader parsePvrHeader(const uint8_t* p) {
    PvrHeader h;
    h.version = readLittleEndian32(p);
    h.flags = readLittleEndian32(p + 4);
    // The 64-bit format is stored with its low word first, so the channel names come from offset 8
    // and the bit counts from offset 12.
    h.pixelFormat = uint64_t{readLittleEndian32(p + 12)} << 32 | readLittleEndian32(p + 8);
    // The order of this table is the order in the file, with height before width: the loop reads
    // height at offset 24, width at 28 and the metadata size at 48.
    uint32_t* rest[] = {&h.colourSpace, &h.channelType, &h.height, &h.width, &h.depth,
                        &h.surfaces,    &h.faces,       &h.mipmaps, &h.metadataSize};
    for (size_t i = 0; i < std::size(rest); ++i) *rest[i] = readLittleEndian32(p + 16 + 4 * i);
    return h;
}

std::array<uint8_t, kPvrHeaderSize> makePvrHeader(const Image& image) {
    std::array<uint8_t, kPvrHeaderSize> header{};
    // Thirteen words of 4 bytes fill the 52-byte header exactly. Their order must match
    // parsePvrHeader, again with height before width.
    uint32_t fields[] = {kPvrVersion,
                         0,
                         static_cast<uint32_t>(kPixelFormatRgba8888),
                         static_cast<uint32_t>(kPixelFormatRgba8888 >> 32),
                         0,  // linear colour space
                         0,  // unsigned normalised bytes
                         static_cast<uint32_t>(image.height),
                         static_cast<uint32_t>(image.width),
                         1, 1, 1, 1,
                         0};  // no metadata
    for (size_t i = 0; i < std::size(fields); ++i) writeLittleEndian32(header.data() + 4 * i, fields[i]);
    return header;
}

// Checks the PVR header against what this decoder reads and against the container's length field.
bool checkPvrHeader(const PvrHeader& h, uint32_t uncompressedLength, std::string& error) {
    if (h.version != kPvrVersion) {
        error = "the texture inside is not a PVR v3 texture";
        return false;
    }
    if (h.pixelFormat != kPixelFormatRgba8888 || h.flags != 0) {
        error = "the PVR texture is not straight-alpha RGBA8888, the only format read";
        return false;
    }
    // Zero sides are refused here because a header without pixels would otherwise agree with a
    // length field of 52.
    if (h.depth != 1 || h.surfaces != 1 || h.faces != 1 || h.mipmaps != 1 || h.width == 0 || h.height == 0) {
        error = "the PVR texture is not one plain 2D picture";
        return false;
    }
    uint64_t expected = kPvrHeaderSize + uint64_t{h.metadataSize} + uint64_t{h.width} * h.height * 4;
    if (expected != uncompressedLength) {
        error = "a PVR texture of " + std::to_string(h.width) + "x" + std::to_string(h.height) + " with " +
                std::to_string(h.metadataSize) + " metadata bytes does not fill the length field " +
                std::to_string(uncompressedLength);
        return false;
    }
    return true;
}

// Compresses the pieces, in order, into one zlib stream; empty when zlib fails.
std::vector<uint8_t> compress(std::initializer_list<std::span<const uint8_t>> pieces) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) return {};
    // deflateBound needs the size of all the input together, so the pieces are added up before the
    // first one is compressed.
    uLong total = 0;
    for (auto piece : pieces) total += static_cast<uLong>(piece.size());
    std::vector<uint8_t> out(deflateBound(&stream, total));
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    size_t index = 0;
    int result = Z_OK;
    for (auto piece : pieces) {
        // Only the last piece may ask zlib to finish; finishing earlier would close the stream
        // before the pixels are in it.
        bool last = ++index == pieces.size();
        stream.next_in = const_cast<Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        // The output holds deflateBound bytes, so every call takes all its input (and finishes the stream).
        result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR || stream.avail_in != 0) break;
    }
    // Cuts the buffer from its upper bound to the bytes really written. Any result other than a
    // finished stream leaves it empty, which encodePvrCcz takes as failure.
    out.resize(result == Z_STREAM_END ? stream.total_out : 0);
    deflateEnd(&stream);
    return out;
}

}  // namespace

void setAtlasKey(const AtlasKey& key) {
    // The key in force set again is left alone: atlases may be decoding on another thread.
    if (atlasKey && std::equal(std::begin(key.words), std::end(key.words), std::begin(atlasKey->words))) return;
    atlasKey = key;
}

void clearAtlasKey() { atlasKey.reset(); }

std::optional<Image> decodePvrCcz(std::span<const uint8_t> bytes) {
    std::string error;
    auto image = tryDecodePvrCcz(bytes, error);
    if (!image) log("cannot decode .pvr.ccz: " + error);
    return image;
}

std::optional<Image> tryDecodePvrCcz(std::span<const uint8_t> bytes, std::string& error) {
    // Comes before any field is read, as the magic and the length lie within these 16 bytes.
    if (bytes.size() < kCczHeaderSize) {
        error = "the file is too short for the container header (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    bool encrypted = std::memcmp(bytes.data(), "CCZp", 4) == 0;
    if (!encrypted && std::memcmp(bytes.data(), "CCZ!", 4) != 0) {
        error = "the file is not a .pvr.ccz container (unknown magic)";
        return std::nullopt;
    }
    uint16_t compression = readBigEndian16(bytes.data() + 4);
    if (compression != kCompressionZlib) {
        error = "unsupported compression type " + std::to_string(compression);
        return std::nullopt;
    }
    uint32_t uncompressedLength = readBigEndian32(bytes.data() + 12);
    std::span<const uint8_t> body = bytes.subspan(kCczHeaderSize);
    // Inflater hands the size to zlib as a 32-bit count, which would cut off a larger one.
    if (body.size() > UINT32_MAX) {
        error = "the file is too large for the container";
        return std::nullopt;
    }
    // Refuses an impossible length before anything is deciphered or inflated. A body of 10 bytes
    // can claim at most 10320, and an empty body fails for every length.
    if (uncompressedLength < kPvrHeaderSize || uncompressedLength > body.size() * kMaxInflateRatio) {
        error = "the length field " + std::to_string(uncompressedLength) + " is impossible for a body of " +
                std::to_string(body.size()) + " bytes";
        return std::nullopt;
    }

    // The cipher works in place, so an encrypted body is deciphered in a copy of its own.
    std::vector<uint32_t> words;
    // A plain body is inflated straight from the caller's bytes, without a copy.
    const uint8_t* plainBody = body.data();
    if (encrypted) {
        if (!atlasKey) {
            error = "an encrypted atlas was loaded before the atlas key was set";
            return std::nullopt;
        }
        // The copy is rounded up to hold every byte, but only whole words are deciphered. A body
        // of 10 bytes takes 3 words, of which 2 go through the cipher and the last 2 bytes stay as
        // they were.
        size_t wholeWords = body.size() / 4;
        words.resize((body.size() + 3) / 4);
        std::memcpy(words.data(), body.data(), body.size());
        swapWordsIfBigEndianHost(words.data(), wholeWords);
        xxteaDecrypt(std::span(words.data(), wholeWords), atlasKey->words);
        swapWordsIfBigEndianHost(words.data(), wholeWords);
        // `words` is declared outside this block and before the inflater, so the memory behind
        // this pointer lasts as long as the inflater reads it.
        plainBody = reinterpret_cast<const uint8_t*>(words.data());
    }

    // The cipher does not tell whether the key was right. A wrong key yields bytes that zlib then
    // rejects, so for encrypted files the message names both causes.
    Inflater inflater(plainBody, body.size(), encrypted ? " (wrong atlas key or damaged file)" : " (damaged file)");
    std::array<uint8_t, kPvrHeaderSize> headerBytes;
    if (!inflater.read(headerBytes.data(), headerBytes.size(), error)) return std::nullopt;
    PvrHeader header = parsePvrHeader(headerBytes.data());
    if (!checkPvrHeader(header, uncompressedLength, error)) return std::nullopt;
    std::array<uint8_t, 256> metadata;
    // The metadata is not used, but the stream can only be read forwards, so it is inflated into a
    // small buffer and dropped. 600 bytes go in pieces of 256, 256 and 88.
    for (uint32_t left = header.metadataSize; left > 0;) {
        uint32_t piece = std::min<uint32_t>(left, metadata.size());
        if (!inflater.read(metadata.data(), piece, error)) return std::nullopt;
        left -= piece;
    }
    Image image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.pixels.resize(static_cast<size_t>(header.width) * header.height * 4);
    // A complete set of pixels is not enough: without finish, a bad checksum or surplus data would
    // go unnoticed.
    if (!inflater.read(image.pixels.data(), image.pixels.size(), error) || !inflater.finish(error))
        return std::nullopt;
    return image;
}

std::vector<uint8_t> encodePvrCcz(const Image& image, const AtlasKey* key) {
    size_t pixelBytes = static_cast<size_t>(image.width) * image.height * 4;
    // The pixel buffer must match the stated size exactly, and header plus pixels must fit the
    // container's 32-bit length field. A 64 x 32 image has 8192 pixel bytes.
    if (image.empty() || image.pixels.size() != pixelBytes || kPvrHeaderSize + pixelBytes > UINT32_MAX) return {};
    auto pvrHeader = makePvrHeader(image);
    std::vector<uint8_t> body = compress({pvrHeader, image.pixels});
    if (body.empty()) return {};

    if (key) {
        // The division rounds down, so up to 3 bytes at the end are left out of the cipher, just
        // as decoding leaves them. For 4099 bytes, 1024 words are enciphered and 3 bytes stay
        // plain.
        std::vector<uint32_t> words(body.size() / 4);
        // Assembling the words byte by byte gives the same file on any host, so no separate swap
        // is needed here.
        for (size_t i = 0; i < words.size(); ++i) words[i] = readLittleEndian32(body.data() + 4 * i);
        xxteaEncrypt(words, key->words);
        for (size_t i = 0; i < words.size(); ++i) writeLittleEndian32(body.data() + 4 * i, words[i]);
    }

    std::vector<uint8_t> out(kCczHeaderSize);
    // The magic is the only mark that tells the decoder to decipher, so it must follow the same
    // condition as the encryption above.
    std::memcpy(out.data(), key ? "CCZp" : "CCZ!", 4);
    writeBigEndian16(out.data() + 4, kCompressionZlib);
    writeBigEndian16(out.data() + 6, kContainerVersion);
    writeBigEndian32(out.data() + 8, 0);
    // Counts the bytes before compression, PVR header included, so a 64 x 32 image stores 52 +
    // 8192 = 8244. checkPvrHeader compares this field with the texture's own sizes.
    writeBigEndian32(out.data() + 12, static_cast<uint32_t>(kPvrHeaderSize + pixelBytes));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace engine
