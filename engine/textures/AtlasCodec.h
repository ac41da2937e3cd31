// The ".pvr.ccz" atlas texture: a PVR v3 RGBA8888 texture, zlib-compressed in a CCZ container,
// optionally encrypted with XXTEA.
//
// Layout of a file:
//   bytes 0-3    magic: "CCZ!" plain, "CCZp" encrypted
//   bytes 4-5    compression type, big-endian; 0 = zlib (the only one)
//   bytes 6-7    container version, big-endian (written as 1, not checked)
//   bytes 8-11   reserved (written as 0, not checked)
//   bytes 12-15  uncompressed length, big-endian
//   bytes 16-    the body: one zlib stream holding exactly `uncompressed length` bytes
// Encryption (magic "CCZp"): the body is read as little-endian 32-bit words, as many whole words as it
// holds, and that block is enciphered with XXTEA (Corrected Block TEA) under the 128-bit key, whose four
// 32-bit words are the cipher's k[0..3]. A trailing remainder of fewer than 4 bytes stays plain, and so
// does a body shorter than two words (the cipher needs two).
// The uncompressed data: a 52-byte PVR v3 header (little-endian: version 0x03525650, flags 0, pixel format
// 'r','g','b','a',8,8,8,8, colour space, channel type, height, width, depth 1, surfaces 1, faces 1,
// mipmaps 1, metadata size), the metadata, then width * height RGBA pixels, top row first.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/textures/Image.h"

namespace engine {

struct AtlasKey {
    uint32_t words[4];
};

// Sets the key of encrypted atlases; it must be set before the first encrypted atlas is loaded.
// Setting the key in force again writes nothing, so it may happen while atlases decode elsewhere.
void setAtlasKey(const AtlasKey& key);
// Forgets the key: encrypted atlases fail to load until a key is set again.
void clearAtlasKey();
// Decodes ".pvr.ccz" bytes (plain or encrypted) into an RGBA image; on failure one log line and nothing.
std::optional<Image> decodePvrCcz(std::span<const uint8_t> bytes);
// Decodes like decodePvrCcz but logs nothing: on failure `error` says why, for a caller that logs it.
std::optional<Image> tryDecodePvrCcz(std::span<const uint8_t> bytes, std::string& error);
// Encodes an image as ".pvr.ccz" bytes, encrypted with `key` when it is given.
std::vector<uint8_t> encodePvrCcz(const Image& image, const AtlasKey* key);

}  // namespace engine
