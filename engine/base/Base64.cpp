/*
 * Converts between bytes and base64 text by way of 24-bit groups: three bytes become four 6-bit
 * digits, and four digits become three bytes again. The encoder takes its digits from the alphabet
 * string, and the decoder looks them up in a reverse table that is built from the same string at
 * compile time, so the two directions agree.
 */
#include "engine/base/Base64.h"

#include <array>

namespace engine::base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotInAlphabet = -1;

constexpr std::array<int8_t, 256> makeValues() {
    std::array<int8_t, 256> values{};
    // Zero is the digit value of 'A', so characters outside the alphabet need a mark of their own.
    values.fill(kNotInAlphabet);
    for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return values;
}
constexpr std::array<int8_t, 256> kValues = makeValues();

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

std::string encode(std::span<const uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        uint32_t group = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text.push_back(kAlphabet[group >> shift & 63]);
    }
    const size_t rest = bytes.size() - at;
    if (rest > 0) {
        // The missing bytes count as zero bits: the single byte 77 gives the digits 19 and 16, so
        // the text is "TQ==".
        uint32_t group = bytes[at] << 16 | (rest == 2 ? bytes[at + 1] << 8 : 0);
        text.push_back(kAlphabet[group >> 18 & 63]);
        text.push_back(kAlphabet[group >> 12 & 63]);
        text.push_back(rest == 2 ? kAlphabet[group >> 6 & 63] : '=');
        text.push_back('=');
    }
    return text;
}

std::optional<std::vector<uint8_t>> decode(std::string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int digits = 0;
    size_t at = 0;
    for (; at < text.size() && text[at] != '='; ++at) {
        if (isSpace(text[at])) continue;
        // The cast keeps the index in 0..255 where char is signed.
        int8_t value = kValues[static_cast<uint8_t>(text[at])];
        if (value == kNotInAlphabet) return std::nullopt;
        group = group << 6 | static_cast<uint32_t>(value);
        if (++digits == 4) {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
            group = 0;
            digits = 0;
        }
    }
    // After the data only padding and whitespace may follow.
    for (; at < text.size(); ++at)
        if (text[at] != '=' && !isSpace(text[at])) return std::nullopt;
    // A single left-over digit carries 6 bits, too few for a byte.
    if (digits == 1) return std::nullopt;
    // Two digits hold 12 bits and the low 4 are dropped: "TQ" is 19 * 64 + 16 = 1232, and 1232 >>
    // 4 gives 77 back.
    if (digits == 2) bytes.push_back(static_cast<uint8_t>(group >> 4));
    if (digits == 3) {
        bytes.push_back(static_cast<uint8_t>(group >> 10));
        bytes.push_back(static_cast<uint8_t>(group >> 2));
    }
    return bytes;
}

}  // namespace engine::base64
