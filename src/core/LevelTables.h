// The level catalogue: layouts, move limits and the tutorial moves of levels 1 to 6.
// The tables are written by tools/levelgen and never change at run time.
#pragma once
#include <cstdint>

// Number of levels; level numbers run from 1 to kLevelCount.
inline constexpr int kLevelCount = 601;

// Layout of level n at index n - 1: rows bottom first, separated by '/', seven digits 0..6 each.
extern const char* const levelLayouts[kLevelCount];

// Move limit of level n at index n; entry 0 is 0 and never used.
extern const int32_t levelSteps[kLevelCount + 1];

// Start and destination cell (row * 7 + column) of the demonstrated move, levels 1 to 6 in order.
extern const int32_t tutorialCells[12];
