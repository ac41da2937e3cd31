// Reading JSON documents from remote sources: member lookup that ignores letter case, and
// typed reads with defaults that reject a member of the wrong type.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// What a document from a remote source may hold: how deep its arrays and objects nest, and how
// many elements of each array are kept.
struct JsonLimits {
    size_t maxDepth = 16;
    size_t maxArrayElements = 64;
};

// A document read within JsonLimits.
struct BoundedJson {
    nlohmann::json value;
    // True when some array had more elements than the limit; those past it were dropped.
    bool trimmed = false;
};

// Parses `text`, keeping of each array only its first limits.maxArrayElements elements, so that
// a huge list costs no more memory than a short one; nothing when the text is not JSON or nests
// deeper than limits.maxDepth.
std::optional<BoundedJson> parseJsonWithin(std::string_view text, const JsonLimits& limits);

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
