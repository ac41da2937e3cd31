/*
 * Runs the XXTEA cipher against a known answer, its own inverse and changed keys. Both functions
 * work in place on a vector of 32-bit words, so the tests keep a copy or a literal to compare
 * with. A block of one word is expected to pass through unchanged.
 */
#include "engine/textures/Xxtea.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace engine {
namespace {

TEST(Xxtea, MatchesThePublishedAllZeroVector) {
    // Zero key, zero 64-bit block: the reference cipher gives the bytes ab 04 37 05 80 8c 5d 57.
    const uint32_t key[4] = {0, 0, 0, 0};
    std::vector<uint32_t> block = {0, 0};
    xxteaEncrypt(block, key);
    // Each word holds its bytes lowest first, so ab 04 37 05 reads as 0x053704ab.
    EXPECT_EQ(block, (std::vector<uint32_t>{0x053704ab, 0x575d8c80}));
    xxteaDecrypt(block, key);
    EXPECT_EQ(block, (std::vector<uint32_t>{0, 0}));
}

TEST(Xxtea, DecryptUndoesEncryptForEveryBlockLength) {
    std::mt19937 random(7);
    const uint32_t key[4] = {0x5a1c7e93, 0x2b4d8f06, 0x9e3a71c5, 0x47d0b2e8};
    // XXTEA runs 6 + 52 / n rounds: 26 words take 8, 27 take 7 and 1000 take the minimum of 6.
    for (size_t length : {2u, 3u, 5u, 26u, 27u, 1000u}) {
        std::vector<uint32_t> plain(length);
        for (auto& word : plain) word = random();
        std::vector<uint32_t> block = plain;
        xxteaEncrypt(block, key);
        size_t unchanged = 0;
        for (size_t i = 0; i < length; ++i) unchanged += block[i] == plain[i];
        EXPECT_EQ(unchanged, 0u) << length << " words";
        xxteaDecrypt(block, key);
        EXPECT_EQ(block, plain) << length << " words";
    }
}

TEST(Xxtea, EveryKeyWordMatters) {
    const uint32_t key[4] = {1, 2, 3, 4};
    std::vector<uint32_t> reference = {10, 20, 30, 40, 50};
    xxteaEncrypt(reference, key);
    for (int word = 0; word < 4; ++word) {
        uint32_t other[4] = {1, 2, 3, 4};
        // One flipped bit must be enough: for word 0 the key value 1 becomes 0x80000001.
        other[word] ^= 0x80000000u;
        std::vector<uint32_t> block = {10, 20, 30, 40, 50};
        xxteaEncrypt(block, other);
        EXPECT_NE(block, reference) << "key word " << word;
    }
}

TEST(Xxtea, ABlockOfOneWordStaysPlain) {
    const uint32_t key[4] = {1, 2, 3, 4};
    std::vector<uint32_t> block = {42};
    xxteaEncrypt(block, key);
    EXPECT_EQ(block[0], 42u);
}

}  // namespace
}  // namespace engine
