// Reading JSON documents from remote sources: member lookup that ignores letter case, and
// typed reads with defaults that reject a member of the wrong type.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The member of `object` named `name` regardless of letter case, or nullptr when there is none
// or `object` is not an object. An exact match wins; otherwise the first match in member order.
const nlohmann::json* findMemberIgnoreCase(const nlohmann::json& object, std::string_view name);

// The number `name` as an int (a fraction is cut off towards zero), or `fallback` when absent.
// Throws std::invalid_argument when `object` is not an object or the member is not a number,
// std::out_of_range when it does not fit an int.
int readInt(const nlohmann::json& object, std::string_view name, int fallback);

// The text `name`, or `fallback` when absent. Throws std::invalid_argument when `object` is not
// an object or the member is not text.
std::string readString(const nlohmann::json& object, std::string_view name,
                       std::string_view fallback = {});

// The array `name`, or nullptr when absent. Throws std::invalid_argument when `object` is not
// an object or the member is not an array.
const nlohmann::json* readArray(const nlohmann::json& object, std::string_view name);

}  // namespace engine
