/*
 * Converts moves between BoardMove values and digit text, four digits a move. Writing and the
 * lenient reader do no checking, so text read that way has to be tested by playing it on a board.
 * The strict reader is for typed input: it gathers digits into groups of four, tests each full
 * group against the board's bounds and the one-step rule, and stops at the first fault with a
 * message that counts moves from 1.
 */
#include "BoardMove.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 9;
// Spaces, line breaks and punctuation ("1,0 -> 2,0; 5,0 -> 4,0") may stand between digits.
bool isSeparator(char c) {
    // The character functions are undefined for negative char values, hence the cast; bytes from
    // 128 up never count as separators, whatever the locale.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 128 && (std::isspace(byte) || std::ispunct(byte));
}

// Why a move of four coordinates cannot be made on an empty 7 x 9 board, if so.
std::optional<std::string> moveFault(const BoardMove& move) {
    if (move.col >= kColumns || move.destCol >= kColumns) return "has a column above 6";
    if (move.row >= kRows || move.destRow >= kRows) return "has a row above 8";
    // The distances must add up to exactly 1, which rules out diagonals, jumps and staying put:
    // "1030" gives 2 and is refused. Coordinates come from digits, so only upper bounds need
    // testing above.
    if (std::abs(move.col - move.destCol) + std::abs(move.row - move.destRow) != 1) return "does not go to a neighbouring cell";
    return std::nullopt;
}

}  // namespace

std::string movesToText(const std::vector<BoardMove>& moves) {
    std::string text;
    for (const BoardMove& move : moves) {
        // Each value must be 0 to 9, or it would not become a single digit.
        for (int8_t value : {move.col, move.row, move.destCol, move.destRow})
            text.push_back(static_cast<char>('0' + value));
    }
    return text;
}

std::vector<BoardMove> movesFromText(const std::string& text) {
    std::vector<int8_t> digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(static_cast<int8_t>(c - '0'));
    }
    std::vector<BoardMove> moves;
    // Adding 3 to i, rather than subtracting from the size, avoids unsigned wrap-around on short
    // input. Six digits give one move and the last two are dropped.
    for (size_t i = 0; i + 3 < digits.size(); i += 4)
        moves.push_back({digits[i], digits[i + 1], digits[i + 2], digits[i + 3]});
    return moves;
}

std::optional<std::vector<BoardMove>> movesFromTypedText(const std::string& text, std::string& error) {
    std::vector<BoardMove> moves;
    std::string group;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isSeparator(c)) continue;
        const std::string number = std::to_string(moves.size() + 1);
        if (c < '0' || c > '9') {
            // Widens to the whole word around the bad character, so "10x0" is quoted in full and
            // not just its "x".
            size_t start = i, end = i;
            while (start > 0 && !isSeparator(text[start - 1])) --start;
            while (end < text.size() && !isSeparator(text[end])) ++end;
            error = "move " + number + " '" + text.substr(start, end - start) + "' is not four digits";
            return std::nullopt;
        }
        // Separators do not end a group, so "1,0 -> 2,0" collects to "1020".
        group.push_back(c);
        if (group.size() < 4) continue;
        const BoardMove move{static_cast<int8_t>(group[0] - '0'), static_cast<int8_t>(group[1] - '0'),
                             static_cast<int8_t>(group[2] - '0'), static_cast<int8_t>(group[3] - '0')};
        if (const std::optional<std::string> fault = moveFault(move)) {
            error = "move " + number + " '" + group + "' " + *fault;
            return std::nullopt;
        }
        moves.push_back(move);
        group.clear();
    }
    if (!group.empty()) {
        error = "move " + std::to_string(moves.size() + 1) + " '" + group + "' is not four digits";
        return std::nullopt;
    }
    if (moves.empty()) {
        error = "holds no move";
        return std::nullopt;
    }
    return moves;
}
