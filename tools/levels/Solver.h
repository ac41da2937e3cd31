// Exhaustive search over move sequences on the compact board model: shortest solutions, wins
// with an exact move budget, and counts of winning sequences for the difficulty measure.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "BoardMove.h"
#include "FastBoard.h"

struct SolveResult {
    std::optional<int> minMoves;      // none when no sequence within the budget empties the board
    std::vector<BoardMove> solution;  // a shortest winning sequence
};

struct SequenceCounts {
    uint64_t all = 0;      // drag sequences of exactly the budget that can be made to the end
    uint64_t winning = 0;  // those that leave the board empty after the last drag
};

class Solver {
public:
    // A solver with a transposition table of 2^tableBits entries (32 bytes each).
    explicit Solver(int tableBits = 20);

    // Shortest sequence of at most maxMoves moves that empties a resolved board. An empty board
    // gives 0 moves. Idle moves never shorten a solution and are not searched here.
    SolveResult solve(const FastBoard& board, int maxMoves);
    // True when some sequence of exactly `moves` moves empties the board with its last move and
    // not before, as the game judges a level; idle moves count as moves.
    bool winsInExactly(const FastBoard& board, int moves);
    // Counts every drag sequence of exactly `moves` moves and the winning ones.
    SequenceCounts countSequences(const FastBoard& board, int moves);
    // Moves applied since the solver was made (each a full resolution to rest).
    uint64_t movesApplied() const { return movesApplied_; }

private:
    struct Entry {
        std::array<uint32_t, FastBoard::kWidth> columns;
        uint16_t stamp;
        uint8_t depth;
    };

    bool clearsWithin(const FastBoard& board, int depth);
    bool clearsInExactly(const FastBoard& board, int depth);
    bool knownFailure(const FastBoard& board, uint8_t depthKey) const;
    void storeFailure(const FastBoard& board, uint8_t depthKey);
    void newSearch();

    std::vector<Entry> table_;
    uint64_t mask_;
    uint16_t stamp_ = 0;
    uint64_t movesApplied_ = 0;
    std::vector<BoardMove> path_;
};
