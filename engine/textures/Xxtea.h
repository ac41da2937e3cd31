// XXTEA (Corrected Block TEA): enciphers a block of two or more 32-bit words in place under a 128-bit key.
#pragma once
#include <cstdint>
#include <span>

namespace engine {

// Enciphers `block` (at least two words; shorter blocks are left as they are) under the key k[0..3].
void xxteaEncrypt(std::span<uint32_t> block, std::span<const uint32_t, 4> key);
// Undoes xxteaEncrypt with the same key.
void xxteaDecrypt(std::span<uint32_t> block, std::span<const uint32_t, 4> key);

}  // namespace engine
