#include "BoardMove.h"

std::string movesToText(const std::vector<BoardMove>& moves) {
    std::string text;
    for (const BoardMove& move : moves) {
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
    for (size_t i = 0; i + 3 < digits.size(); i += 4)
        moves.push_back({digits[i], digits[i + 1], digits[i + 2], digits[i + 3]});
    return moves;
}
