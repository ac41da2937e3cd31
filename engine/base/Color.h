// Colours: 8-bit RGB for node tints, 8-bit RGBA for text and outlines.
#pragma once
#include <cstdint>

namespace engine {

// Plain colour values that compare channel by channel and start out white, with full alpha where
// there is one.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;
    static const Color3B WHITE;
    static const Color3B BLACK;
};
// Defined outside the struct because the type is still incomplete within its own body; inline lets
// each including source file share one definition.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
    static const Color4B WHITE;
};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};

}  // namespace engine
