/*
 * Checks the encoder and decoder against known pairs and a full round trip, then the irregular
 * texts that the decoder accepts and those it answers with no value.
 */
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// RFC 4648's test vectors, each length of the last group among them.
TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64::encode(bytesOf(plain)), encoded) << plain;
        EXPECT_EQ(base64::decode(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64, EveryByteValueSurvivesTheRoundTrip) {
    std::vector<uint8_t> all(256);
    // The values run from 255 down to 0. 256 bytes are 85 groups of three and one byte over, so
    // padding is part of the round trip.
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(255 - i);
    EXPECT_EQ(base64::decode(base64::encode(all)), all);
}

TEST(Base64, SkipsLineBreaksAndTakesMissingPadding) {
    EXPECT_EQ(base64::decode("Zm9v\n  YmFy\r\n"), bytesOf("foobar"));
    EXPECT_EQ(base64::decode("Zm9vYg"), bytesOf("foob"));
    EXPECT_EQ(base64::decode("Zm9vYmE=\n"), bytesOf("fooba"));
}

TEST(Base64, RefusesWhatIsNoBase64) {
    // In turn: a foreign character, a single character over (six bits, too few for a byte), text
    // after the padding, the URL alphabet's dash, and bytes outside ASCII.
    for (const char* text : {"Zm9v!", "Zm9vY", "Zg==Zg==", "Zm-v", "\xc3\xa9"})
        EXPECT_FALSE(base64::decode(text)) << text;
}

}  // namespace
}  // namespace engine
