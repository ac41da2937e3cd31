// Decoding of UTF-8 text into code points.
#pragma once
#include <optional>
#include <string_view>

namespace engine::utf8 {

// The code point that starts `text`, taking its bytes off the front; nothing (with `text`
// unchanged) when the front is no well-formed sequence: a stray continuation byte, a cut-off or
// overlong sequence, a surrogate or a value past U+10FFFF.
std::optional<char32_t> takeCodepoint(std::string_view& text);

}  // namespace engine::utf8
