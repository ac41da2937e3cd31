/*
 * Enciphers and deciphers words in place, changing each word by a mix of its two neighbours, with
 * the first and last word counted as neighbours. Decryption walks the rounds and the words in
 * reverse, so that mix sees the same values as in encryption.
 */
#include "engine/textures/Xxtea.h"

namespace engine {

namespace {

constexpr uint32_t kDelta = 0x9e3779b9;

uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, std::span<const uint32_t, 4> key) {
    return ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

}  // namespace

void xxteaEncrypt(std::span<uint32_t> block, std::span<const uint32_t, 4> key) {
    size_t n = block.size();
    if (n < 2) return;
    uint32_t* v = block.data();
    // Short blocks get more rounds: 2 words give 6 + 26 = 32, 52 words give 7, and longer blocks
    // give 6.
    size_t rounds = 6 + 52 / n;
    uint32_t sum = 0, z = v[n - 1], y;
    while (rounds-- > 0) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mix(sum, y, z, p, e, key);
        }
        y = v[0];
        z = v[n - 1] += mix(sum, y, z, p, e, key);
    }
}

void xxteaDecrypt(std::span<uint32_t> block, std::span<const uint32_t, 4> key) {
    size_t n = block.size();
    if (n < 2) return;
    uint32_t* v = block.data();
    size_t rounds = 6 + 52 / n;
    // Starts at the sum encryption ended with, wrapped to 32 bits like the repeated addition.
    uint32_t sum = static_cast<uint32_t>(rounds) * kDelta, y = v[0], z;
    while (rounds-- > 0) {
        uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(sum, y, z, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mix(sum, y, z, p, e, key);
        sum -= kDelta;
    }
}

}  // namespace engine
