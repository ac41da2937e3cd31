// One player move in the help-file order: the tile's column and row, then the destination cell's.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BoardMove {
    int8_t col = 0;
    int8_t row = 0;
    int8_t destCol = 0;
    int8_t destRow = 0;

    friend bool operator==(const BoardMove&, const BoardMove&) = default;
};

// Moves as help-file text: four digits per move, no separators ("1020").
std::string movesToText(const std::vector<BoardMove>& moves);

// Reads help-file text: every digit counts, every other byte is skipped, a trailing group of
// fewer than four digits is dropped.
std::vector<BoardMove> movesFromText(const std::string& text);

// Reads moves typed by a user in the help-file format, strictly: digits in groups of four,
// written together or apart with spaces, line breaks or punctuation (no letters), each group a
// step from a cell of the 7 x 9 board to a neighbouring one. Nothing, with `error` naming the
// offending group, otherwise.
std::optional<std::vector<BoardMove>> movesFromTypedText(const std::string& text, std::string& error);
