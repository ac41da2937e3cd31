// What every level catalogue of the game must satisfy: sizes, statistics, fixed levels and the
// tutorial moves. Shared by the level generator and the catalogue check.
#pragma once
#include <array>

namespace catalogue_rules {

inline constexpr int kLevels = 601;
inline constexpr int kMinTiles = 3;
inline constexpr int kMaxTiles = 38;
inline constexpr int kMaxRows = 8;
inline constexpr int kMaxMoves = 4;
inline constexpr int kPackSize = 120;
inline constexpr int kPacks = 5;

// Number of levels with 0..8 layout rows.
inline constexpr std::array<int, kMaxRows + 1> kLevelsWithRows = {0, 2, 8, 16, 52, 128, 160, 131, 104};
// Number of levels allowing 0..4 moves.
inline constexpr std::array<int, kMaxMoves + 1> kLevelsWithMoves = {0, 28, 294, 251, 28};

struct MoveStretch {
    int first;
    int last;
    int moves;
};
inline constexpr std::array<MoveStretch, 5> kMoveStretches = {{{1, 9, 1}, {10, 21, 2}, {22, 24, 3}, {215, 216, 4}, {601, 601, 4}}};

struct FixedLevel {
    int level;
    const char* layout;
};
inline constexpr std::array<FixedLevel, 6> kFixedLevels = {{
    {1, "0101100"},
    {2, "0001100/0001000"},
    {4, "0012100/0021200"},
    {6, "0002230/0003300/0002000"},
    {10, "0404040"},
    {601, "4433660/4340300/0040300/0060000/0030000/0040000"},
}};

// Start and destination cell (row * 7 + column) of the demonstrated move of levels 1 to 6.
inline constexpr std::array<int, 12> kTutorialCells = {1, 2, 10, 9, 10, 11, 3, 10, 17, 18, 17, 16};

}  // namespace catalogue_rules
