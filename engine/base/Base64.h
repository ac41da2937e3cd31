// Base64 (RFC 4648, standard alphabet with padding), as property lists embed binary data.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::base64 {

// `bytes` as base64 text with '=' padding and no line breaks.
std::string encode(std::span<const uint8_t> bytes);
// The bytes of base64 `text`; whitespace (property lists wrap long data) is skipped, padding is
// optional. Nothing when another character appears or a group is cut short.
std::optional<std::vector<uint8_t>> decode(std::string_view text);

}  // namespace engine::base64
