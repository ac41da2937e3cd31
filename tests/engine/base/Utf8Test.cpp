#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8, TakesOneCodepointOfEachLength) {
    const std::pair<const char*, char32_t> cases[] = {
        {"A", U'A'}, {"\xc3\xa9", U'\u00e9'}, {"\xe2\x82\xac", U'\u20ac'}, {"\xf0\x9f\x8d\xa3", U'\U0001f363'},
        {"\x7f", 0x7f}, {"\xf4\x8f\xbf\xbf", 0x10ffff},
    };
    for (const auto& [text, expected] : cases) {
        std::string withTail = std::string(text) + "z";
        std::string_view rest = withTail;
        EXPECT_EQ(utf8::takeCodepoint(rest), expected) << text;
        EXPECT_EQ(rest, "z") << text;
    }
}

TEST(Utf8, LeavesIllFormedSequencesInPlace) {
    const char* cases[] = {
        "\x80",              // a continuation byte with no lead
        "\xc3",              // cut off
        "\xe2\x82",          // cut off
        "\xc3\x28",          // a lead byte followed by no continuation
        "\xc0\xaf",          // overlong '/'
        "\xe0\x80\xaf",      // overlong '/'
        "\xed\xa0\x80",      // a surrogate
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xff",
    };
    for (const char* text : cases) {
        std::string_view rest = text;
        EXPECT_FALSE(utf8::takeCodepoint(rest)) << testing::PrintToString(text);
        EXPECT_EQ(rest, text);
    }
    std::string_view empty;
    EXPECT_FALSE(utf8::takeCodepoint(empty));
}

}  // namespace
}  // namespace engine
