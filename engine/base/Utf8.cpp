/*
 * Decodes one code point per call from the front of a view. The lead byte fixes the length, and
 * the view is shortened only after all checks have passed, so a failed call leaves it as it was.
 */
#include "engine/base/Utf8.h"

#include <cstdint>

namespace engine::utf8 {

std::optional<char32_t> takeCodepoint(std::string_view& text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<uint8_t>(text[0]);
    size_t length = 0;
    char32_t codepoint = 0;
    char32_t smallest = 0;  // the first code point that needs this many bytes
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, codepoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codepoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codepoint = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds 6 bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        codepoint = codepoint << 6 | (next & 0x3F);
    }
    // An overlong form is caught by its value: C0 80 decodes to 0, below the 0x80 that two bytes
    // start at.
    if (codepoint < smallest || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF))
        return std::nullopt;
    text.remove_prefix(length);
    return codepoint;
}

}  // namespace engine::utf8
