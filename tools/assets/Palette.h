// The one palette every picture takes its colours from.
#pragma once
#include <algorithm>

namespace assets {

struct Rgb {
    double r = 0, g = 0, b = 0;

    // This colour moved towards white by `amount` (0 to 1).
    constexpr Rgb lighter(double amount) const {
        return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount};
    }
    // This colour moved towards black by `amount` (0 to 1).
    constexpr Rgb darker(double amount) const { return {r * (1 - amount), g * (1 - amount), b * (1 - amount)}; }
    // The colour `amount` of the way from this one to `other`.
    constexpr Rgb mix(const Rgb& other, double amount) const {
        return {r + (other.r - r) * amount, g + (other.g - g) * amount, b + (other.b - b) * amount};
    }
};

// A colour from 8-bit channels.
constexpr Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

namespace palette {

// Tile kinds 1 to 6, after the colour-blind-safe Okabe-Ito set, brightened for a glossy look.
inline constexpr Rgb kTiles[6] = {
    rgb8(232, 96, 28),    // 1 red-orange (vermilion)
    rgb8(86, 180, 233),   // 2 sky blue
    rgb8(244, 212, 40),   // 3 yellow
    rgb8(0, 164, 122),    // 4 bluish green
    rgb8(204, 102, 170),  // 5 reddish purple
    rgb8(24, 104, 196),   // 6 blue
};

inline constexpr Rgb kSkyTop = rgb8(62, 150, 214);
inline constexpr Rgb kSkyBottom = rgb8(150, 222, 240);
inline constexpr Rgb kNavy = rgb8(36, 62, 124);
inline constexpr Rgb kNavyDeep = rgb8(20, 34, 78);
inline constexpr Rgb kInk = rgb8(18, 26, 56);  // the dark outline of panels, icons and text
inline constexpr Rgb kGold = rgb8(255, 200, 60);
inline constexpr Rgb kOrange = rgb8(246, 140, 30);
inline constexpr Rgb kBrown = rgb8(110, 52, 10);
inline constexpr Rgb kGreen = rgb8(92, 196, 72);
inline constexpr Rgb kRed = rgb8(228, 62, 62);
inline constexpr Rgb kGrey = rgb8(140, 150, 168);
inline constexpr Rgb kWhite = rgb8(255, 255, 255);
inline constexpr Rgb kCream = rgb8(255, 246, 222);

}  // namespace palette
}  // namespace assets
