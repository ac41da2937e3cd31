// Member lookup without regard to letter case, and typed reads that reject a wrong type.
#include "engine/network/Json.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

using nlohmann::json;

TEST(JsonTest, MembersAreFoundWhateverTheirLetterCase) {
    // The object holds both "Ads" and "ads". nlohmann::json keeps its members sorted by byte
    // value, so "Ads" comes first, and "ADS", which matches neither exactly, finds "upper".
    const json object = json::parse(R"({"googlePlus": 1, "Ads": "upper", "ads": "lower", "x": null})");
    struct Case {
        const char* name;
        // No value here means that no member is expected. json(nullptr) is different: the member
        // exists and its value is null, so a pointer to it must come back.
        std::optional<json> found;
    };
    const Case cases[] = {
        {"googlePlus", json(1)},  {"googleplus", json(1)}, {"GOOGLEPLUS", json(1)},
        {"ads", json("lower")},   {"Ads", json("upper")},  // an exact match wins
        {"ADS", json("upper")},                            // otherwise the first in member order
        {"x", json(nullptr)},     {"google", std::nullopt}, {"googlePlus ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json* member = engine::findMemberIgnoreCase(object, c.name);
        // This stops the test on a mismatch, because c.found is dereferenced below and would be
        // empty if a member turned up unexpectedly.
        ASSERT_EQ(member != nullptr, c.found.has_value());
        if (member) {
            EXPECT_EQ(*member, *c.found);
        }
    }
}

// The lookup answers a non-object with a null pointer, whereas the typed readers throw for one.
// The text "ads" equals the name sought, which shows that a string value is not itself taken for a
// match.
TEST(JsonTest, LookupInAValueThatIsNotAnObjectFindsNothing) {
    for (const json& value : {json::array({1, 2}), json("ads"), json(3), json(nullptr)}) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(engine::findMemberIgnoreCase(value, "ads"), nullptr);
    }
}

// Fractions are cut toward zero, so 2.9 reads as 2 and -2.9 as -2, not -3. The fallback of 120
// differs from every number in the documents, so it can come only from a missing member.
TEST(JsonTest, ReadIntTakesNumbersAsIntegers) {
    struct Case {
        const char* document;
        int expected;
    };
    // The last row spells the smallest int as a subtraction because 2147483648 does not fit an int
    // literal.
    const Case cases[] = {
        {R"({})", 120},
        {R"({"refreshTime": 30})", 30},
        {R"({"REFRESHTIME": 30})", 30},
        {R"({"refreshTime": -4})", -4},
        {R"({"refreshTime": 0})", 0},
        {R"({"refreshTime": 2.9})", 2},
        {R"({"refreshTime": -2.9})", -2},
        {R"({"refreshTime": 2147483647})", 2147483647},
        {R"({"refreshTime": -2147483648})", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(engine::readInt(json::parse(c.document), "refreshTime", 120), c.expected);
    }
}

// A wrong kind of value and a number that is too large raise different exceptions. A null member
// counts as present, so it throws and does not yield the fallback of 0.
TEST(JsonTest, ReadIntRejectsWhatIsNotAnIntSizedNumber) {
    const char* wrongType[] = {R"({"id": "7"})", R"({"id": true})", R"({"id": null})",
                               R"({"id": [7]})", R"({"id": {"value": 7}})"};
    for (const char* document : wrongType) {
        SCOPED_TRACE(document);
        EXPECT_THROW(engine::readInt(json::parse(document), "id", 0), std::invalid_argument);
    }
    // The first two lie one past each end of int. 18446744073709551615 is the largest unsigned
    // 64-bit value, which would turn into -1 if it were narrowed before the range check. The last
    // two are floating-point numbers beyond even 64 bits.
    const char* outOfRange[] = {R"({"id": 2147483648})", R"({"id": -2147483649})",
                                R"({"id": 18446744073709551615})", R"({"id": 1e20})", R"({"id": -1e20})"};
    for (const char* document : outOfRange) {
        SCOPED_TRACE(document);
        EXPECT_THROW(engine::readInt(json::parse(document), "id", 0), std::out_of_range);
    }
}

TEST(JsonTest, ReadStringTakesTextAndRejectsAnyOtherPresentValue) {
    const json object = json::parse(R"({"iconMarketUrl": "store://x", "exitImageUrl": 5,
                                        "iconImageUrl": null, "iconClickUrl": ["a"], "exitClickUrl": ""})");
    EXPECT_EQ(engine::readString(object, "iconmarketurl"), "store://x");
    // Empty text is a present value, so the fallback must not replace it.
    EXPECT_EQ(engine::readString(object, "exitClickUrl", "fallback"), "");
    EXPECT_EQ(engine::readString(object, "exitImpressionUrl"), "");
    EXPECT_EQ(engine::readString(object, "exitImpressionUrl", "fallback"), "fallback");
    for (const char* name : {"exitImageUrl", "iconImageUrl", "iconClickUrl"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(engine::readString(object, name), std::invalid_argument);
    }
}

// The reader has three results: a pointer to the array, a null pointer for a missing member, and
// an exception for a member of another type.
TEST(JsonTest, ReadArrayFindsAnArrayOrNothing) {
    const json object = json::parse(R"({"ADS": [{"id": 1}, {"id": 2}], "other": {"id": 1}, "text": "[]"})");
    const json* ads = engine::readArray(object, "ads");
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->size(), 2u);
    EXPECT_EQ(engine::readArray(object, "missing"), nullptr);
    EXPECT_THROW(engine::readArray(object, "other"), std::invalid_argument);
    // Text that spells an array is still text and is not parsed a second time.
    EXPECT_THROW(engine::readArray(object, "text"), std::invalid_argument);
}

TEST(JsonTest, ReadersRejectAValueThatIsNotAnObject) {
    for (const json& value : {json::array({1}), json("text"), json(5), json(nullptr)}) {
        SCOPED_TRACE(value.dump());
        EXPECT_THROW(engine::readInt(value, "id", 0), std::invalid_argument);
        EXPECT_THROW(engine::readString(value, "iconImageUrl"), std::invalid_argument);
        EXPECT_THROW(engine::readArray(value, "ads"), std::invalid_argument);
    }
}

}  // namespace

namespace {

std::string repeated(const std::string& piece, size_t count) {
    std::string out;
    // Reserving the full length avoids repeated reallocation when over a million pieces are
    // joined.
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) out += piece;
    return out;
}

// `count` elements of `element`, comma-separated, in an array.
std::string arrayOf(const std::string& element, size_t count) {
    // Each element brings its own comma and the last comma is dropped: "{}" twice gives "{},{},"
    // and then "[{},{}]". With a count of 0 the body is empty, and pop_back on an empty string is
    // undefined.
    std::string body = repeated(element + ",", count);
    if (!body.empty()) body.pop_back();
    return "[" + body + "]";
}

TEST(JsonTest, DocumentsWithinTheLimitsReadAsTheyAre) {
    // Nesting may reach 4 and an array may hold 3 elements. The first text meets both limits
    // exactly: "ads" has 3 elements, and the array "x" is the fourth level, inside an object, an
    // array and the outer object.
    const engine::JsonLimits limits{4, 3};
    for (const char* text : {R"({"ads": [{"id": 1, "x": [true, null]}, {"id": 2.5}, "s"], "k": -3})", "[]", "7", R"("text")",
                             R"({"a": {"b": {"c": [1]}}})"}) {
        SCOPED_TRACE(text);
        const auto read = engine::parseJsonWithin(text, limits);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->value, json::parse(text));
        EXPECT_FALSE(read->trimmed);
    }
}

TEST(JsonTest, ArraysPastTheLimitKeepTheirFirstElementsAndNestingPastItIsRefused) {
    const engine::JsonLimits limits{8, 32};
    struct Case {
        const char* name;
        std::string text;
        std::optional<json> expected;  // nothing: refused
        // Compared only when the text was read, so the refused rows simply leave it false.
        bool trimmed;
    };
    // Inside the outer object and its "ads" array, the innermost array [3] is the sixth level, so
    // these records stay under the depth limit of 8 and only their number is cut.
    const std::string element = R"({"id": 1, "iconImageUrl": "http://x/a.png", "more": [[1, 2], {"k": [3]}]})";
    json firstElements = json::array();
    for (int i = 0; i < 32; ++i) firstElements.push_back(json::parse(element));
    json emptyOnes = json::array();
    for (int i = 0; i < 32; ++i) emptyOnes.push_back(json::object());
    // Exactly 32 elements must not be reported as trimmed. In the row with the dropped element, 32
    // empty arrays fill the limit and the 33rd element nests 20 levels more; the text is refused,
    // so depth counts even in elements that would not be kept.
    const Case cases[] = {
        {"10,000 records", R"({"ads": )" + arrayOf(element, 10000) + "}", json{{"ads", firstElements}}, true},
        {"1.4 million empty records", R"({"ads": )" + arrayOf("{}", 1400000) + "}", json{{"ads", emptyOnes}}, true},
        {"exactly the limit", arrayOf("{}", 32), emptyOnes, false},
        {"nested 9 deep", repeated("[", 9) + repeated("]", 9), std::nullopt, false},
        {"nested 100,000 deep", repeated("[", 100000) + repeated("]", 100000), std::nullopt, false},
        {"deep inside a dropped element", "[" + repeated("[],", 32) + repeated("[", 20) + repeated("]", 20) + "]",
         std::nullopt, false},
        {"not JSON", "<html>portal</html>", std::nullopt, false},
        {"cut short", R"({"ads": [{"id": 1)", std::nullopt, false},
        {"empty", "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = engine::parseJsonWithin(c.text, limits);
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (!read) continue;
        EXPECT_EQ(read->value, *c.expected);
        EXPECT_EQ(read->trimmed, c.trimmed);
    }
}

}  // namespace
