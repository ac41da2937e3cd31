#include "engine/network/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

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

}  // namespace

const nlohmann::json* findMemberIgnoreCase(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    if (auto exact = object.find(name); exact != object.end()) return &*exact;
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (equalIgnoreCase(member.key(), name)) return &member.value();
    }
    return nullptr;
}

int readInt(const nlohmann::json& object, std::string_view name, int fallback) {
    const nlohmann::json* value = memberOf(object, name);
    if (!value) return fallback;
    constexpr int64_t lowest = std::numeric_limits<int>::min();
    constexpr int64_t highest = std::numeric_limits<int>::max();
    bool fits = false;
    if (value->is_number_unsigned()) {
        fits = value->get<uint64_t>() <= uint64_t(highest);
    } else if (value->is_number_integer()) {
        const auto number = value->get<int64_t>();
        fits = number >= lowest && number <= highest;
    } else if (value->is_number_float()) {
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
    if (value && !value->is_array()) wrongType(name, "an array", *value);
    return value;
}

}  // namespace engine
