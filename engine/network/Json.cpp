/*
 * Parses JSON text under limits and picks typed members out of objects by name, ignoring ASCII
 * case. parseJsonWithin() feeds the text to JsonBuilder, whose event handlers build the tree and
 * stop the parse by returning false. The typed readers go through memberOf(): an absent member
 * gives the fallback or nullptr, while a non-object, a wrong type or a number outside int throws.
 */
#include "engine/network/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

// ASCII case folding only: member names are ASCII, and the locale must not change the match.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

// The member `name` of `object`, which must be an object; nullptr when absent.
const nlohmann::json* memberOf(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) {
        throw std::invalid_argument("JSON value read for member \"" + std::string(name) +
                                    "\" is not an object");
    }
    return findMemberIgnoreCase(object, name);
}

[[noreturn]] void wrongType(std::string_view name, const char* wanted, const nlohmann::json& value) {
    throw std::invalid_argument("JSON member \"" + std::string(name) + "\" is " +
                                value.type_name() + ", not " + wanted);
}

// Builds a document from parser events within JsonLimits: too deep a nesting stops the parse;
// an array's elements past the limit are read over without being stored.
class JsonBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit JsonBuilder(const JsonLimits& limits) : limits_(limits) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(nlohmann::json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool key(string_t& name) override {
        key_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool end_array() override { return close(); }
    // Returning false makes sax_parse() return false instead of throwing, so malformed text ends
    // the same way as too deep a nesting.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    BoundedJson take() { return {std::move(root_), trimmed_}; }

private:
    // Places `value` in the innermost open container (or as the root); nullptr when it is dropped.
    nlohmann::json* place(nlohmann::json value) {
        if (skipped_ > 0) return nullptr;
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        nlohmann::json& parent = *open_.back();
        // A repeated name overwrites the earlier value. One key_ is enough because it is used as
        // soon as the member's value starts, before a nested object can change it.
        if (parent.is_object()) return &(parent[key_] = std::move(value));
        // With a limit of 2, [1,2,3] keeps 1 and 2, drops 3 and sets trimmed_; objects have no
        // such limit.
        if (parent.size() >= limits_.maxArrayElements) {
            trimmed_ = true;
            return nullptr;
        }
        parent.push_back(std::move(value));
        return &parent.back();
    }
    bool add(nlohmann::json value) {
        place(std::move(value));
        return true;
    }
    bool open(nlohmann::json container) {
        // Dropped containers count too. With maxDepth 2, [[1]] passes and [[[1]]] stops the parse
        // at the third bracket.
        if (++depth_ > limits_.maxDepth) return false;
        if (nlohmann::json* placed = place(std::move(container))) open_.push_back(placed);
        else ++skipped_;
        return true;
    }
    bool close() {
        --depth_;
        // Unwinds dropped containers first, since those never entered open_. With maxArrayElements
        // 1, [1,[2,[3]]] raises skipped_ to 2; two closings bring it back to 0 and the third pops
        // the outer array.
        if (skipped_ > 0) --skipped_;
        else open_.pop_back();
        return true;
    }

    JsonLimits limits_;
    nlohmann::json root_;
    // The containers being filled, innermost last; pointers stay valid because only the
    // innermost one grows.
    std::vector<nlohmann::json*> open_;
    std::string key_;
    size_t depth_ = 0;
    // How many containers deep the reader is inside a dropped element.
    size_t skipped_ = 0;
    bool trimmed_ = false;
};

}  // namespace

const nlohmann::json* findMemberIgnoreCase(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    // An exact match wins: with "ID" and "id" both present, "id" finds its own member, while "Id"
    // gets the first match in iteration order.
    if (auto exact = object.find(name); exact != object.end()) return &*exact;
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (equalIgnoreCase(member.key(), name)) return &member.value();
    }
    return nullptr;
}

int readInt(const nlohmann::json& object, std::string_view name, int fallback) {
    const nlohmann::json* value = memberOf(object, name);
    // Only an absent member gets the fallback; an explicit null is present and ends in
    // wrongType().
    if (!value) return fallback;
    constexpr int64_t lowest = std::numeric_limits<int>::min();
    constexpr int64_t highest = std::numeric_limits<int>::max();
    bool fits = false;
    // Must be tested first, as is_number_integer() is also true for unsigned values:
    // 18446744073709551615 read as int64_t would become -1 and seem to fit.
    if (value->is_number_unsigned()) {
        fits = value->get<uint64_t>() <= uint64_t(highest);
    } else if (value->is_number_integer()) {
        const auto number = value->get<int64_t>();
        fits = number >= lowest && number <= highest;
    } else if (value->is_number_float()) {
        // The fraction is cut before the range check, so 2147483647.9 fits as 2147483647 and -2.7
        // gives -2.
        const double number = std::trunc(value->get<double>());
        fits = number >= double(lowest) && number <= double(highest);
    } else {
        wrongType(name, "a number", *value);
    }
    if (!fits) throw std::out_of_range("JSON member \"" + std::string(name) + "\" does not fit an int");
    return value->is_number_float() ? int(std::trunc(value->get<double>())) : value->get<int>();
}

std::string readString(const nlohmann::json& object, std::string_view name,
                       std::string_view fallback) {
    const nlohmann::json* value = memberOf(object, name);
    if (!value) return std::string(fallback);
    if (!value->is_string()) wrongType(name, "text", *value);
    return value->get<std::string>();
}

const nlohmann::json* readArray(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = memberOf(object, name);
    // A null pointer means the member is absent; an empty array still gives a pointer, which
    // refers into `object` and must not outlive it.
    if (value && !value->is_array()) wrongType(name, "an array", *value);
    return value;
}

std::optional<BoundedJson> parseJsonWithin(std::string_view text, const JsonLimits& limits) {
    JsonBuilder builder(limits);
    // Also false when anything but whitespace follows the document; the partly built tree is then
    // discarded with the builder.
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return builder.take();
}

}  // namespace engine
