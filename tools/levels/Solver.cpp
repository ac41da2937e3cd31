/*
 * Searches move sequences depth first, copying the board for each move and applying the move to
 * the copy. solve() deepens one move at a time, so the first hit is a shortest solution, while
 * winsInExactly() also spends idle moves to use up the budget. Both remember failed positions in
 * one shared table, where a stamp tells the current search's entries from older ones.
 * countSequences() must visit losing lines too, so it uses a memo of its own instead of that
 * table.
 */
#include "Solver.h"

#include <unordered_map>

namespace {

// Slots tried for a board, starting at its hash and wrapping at the end of the table.
constexpr int kBucket = 4;
// Depth keys of exact-budget failures carry this bit, so they never answer an at-most query.
constexpr uint8_t kExactKey = 0x80;

// The moves left belong to the key, because the same board has different counts for each remaining
// budget.
struct CountKey {
    FastBoard board;
    int moves;
    friend bool operator==(const CountKey&, const CountKey&) = default;
};

struct CountKeyHash {
    size_t operator()(const CountKey& key) const { return key.board.hash() ^ (static_cast<uint64_t>(key.moves) * 0x9E3779B97F4A7C15ull); }
};

using CountMemo = std::unordered_map<CountKey, SequenceCounts, CountKeyHash>;

// Adds up the counts of each successor, multiplied by the weight of the move that leads there. A
// move of weight 2 whose successor counts 10 sequences, 1 of them winning, adds 20 and 2. Expects
// a board with tiles and at least one move.
SequenceCounts countFrom(const FastBoard& board, int moves, CountMemo& memo, uint64_t& applied) {
    if (const auto found = memo.find({board, moves}); found != memo.end()) return found->second;
    SequenceCounts counts;
    // A stranded kind rules out a win but not further drags, so it only skips the search for wins
    // on the last move; the total still needs every drag.
    const bool stranded = board.hasStrandedKind();
    if (moves == 1) {
        counts.all = static_cast<uint64_t>(board.dragCount());
        if (!stranded) {
            MoveList list;
            board.changingMoves(list);
            for (int i = 0; i < list.size; ++i) {
                FastBoard next = board;
                ++applied;
                if (next.apply(list.moves[i]) > 0 && next.isEmpty()) counts.winning += list.weight[i];
            }
        }
    } else {
        MoveList list;
        board.changingMoves(list);
        for (int i = 0; i < list.size; ++i) {
            FastBoard next = board;
            ++applied;
            next.apply(list.moves[i]);
            // A sequence that empties the board early cannot be played to the end.
            if (next.isEmpty()) continue;
            const SequenceCounts rest = countFrom(next, moves - 1, memo, applied);
            counts.all += list.weight[i] * rest.all;
            counts.winning += list.weight[i] * rest.winning;
        }
        // Idle drags leave the board as it is, so one recursion on the same board, multiplied by
        // their number, covers them all.
        if (const int idle = board.idleDragCount(); idle > 0) {
            const SequenceCounts rest = countFrom(board, moves - 1, memo, applied);
            counts.all += idle * rest.all;
            counts.winning += idle * rest.winning;
        }
    }
    memo.emplace(CountKey{board, moves}, counts);
    return counts;
}

}  // namespace

// The size is a power of two so that `hash & mask_` gives a slot. Stamp 0 marks an unused entry.
Solver::Solver(int tableBits) : table_(size_t{1} << tableBits), mask_((uint64_t{1} << tableBits) - 1) {
    for (Entry& entry : table_) entry.stamp = 0;
}

SolveResult Solver::solve(const FastBoard& board, int maxMoves) {
    SolveResult result;
    if (board.isEmpty()) {
        result.minMoves = 0;
        return result;
    }
    if (board.hasStrandedKind()) return result;
    newSearch();
    // Failures stored at one depth stay true at every smaller depth, so the table carries over.
    for (int depth = 1; depth <= maxMoves; ++depth) {
        path_.clear();
        if (clearsWithin(board, depth)) {
            result.minMoves = static_cast<int>(path_.size());
            // The path is recorded from the last move back to the first as the recursion returns,
            // so it is reversed here.
            result.solution.assign(path_.rbegin(), path_.rend());
            return result;
        }
    }
    return result;
}

bool Solver::winsInExactly(const FastBoard& board, int moves) {
    if (board.isEmpty()) return moves == 0;
    if (moves == 0 || board.hasStrandedKind()) return false;
    newSearch();
    return clearsInExactly(board, moves);
}

SequenceCounts Solver::countSequences(const FastBoard& board, int moves) {
    if (board.isEmpty()) return {moves == 0 ? 1u : 0u, moves == 0 ? 1u : 0u};
    if (moves == 0) return {1, 0};
    CountMemo memo;
    return countFrom(board, moves, memo, movesApplied_);
}

// True when at most `depth` moves empty the board; path_ then holds them, last move first. A
// failure leaves path_ untouched and is stored.
bool Solver::clearsWithin(const FastBoard& board, int depth) {
    if (knownFailure(board, static_cast<uint8_t>(depth))) return false;
    MoveList list;
    // The last move must clear the board, so it has to start a chain at least.
    if (depth == 1) {
        board.chainStartingMoves(list);
    } else {
        board.changingMoves(list);
    }
    for (int i = 0; i < list.size; ++i) {
        FastBoard next = board;
        ++movesApplied_;
        const int removed = next.apply(list.moves[i]);
        if (removed == 0) {
            if (depth == 1) continue;
        } else {
            if (next.isEmpty()) {
                path_.push_back(list.moves[i]);
                return true;
            }
            // The stranded test is needed only after tiles were removed; a move that clears
            // nothing cannot strand a kind.
            if (depth == 1 || next.hasStrandedKind()) continue;
        }
        if (clearsWithin(next, depth - 1)) {
            path_.push_back(list.moves[i]);
            return true;
        }
    }
    storeFailure(board, static_cast<uint8_t>(depth));
    return false;
}

// Unlike clearsWithin(), records no path and accepts an empty board only at depth 1. A board that
// one move can clear therefore still wins at depth 3 if two idle moves can come first.
bool Solver::clearsInExactly(const FastBoard& board, int depth) {
    const uint8_t key = static_cast<uint8_t>(depth) | kExactKey;
    if (knownFailure(board, key)) return false;
    MoveList list;
    board.changingMoves(list);
    for (int i = 0; i < list.size; ++i) {
        FastBoard next = board;
        ++movesApplied_;
        next.apply(list.moves[i]);
        if (next.isEmpty()) {
            if (depth == 1) return true;
            continue;  // emptied with moves to spare: never judged
        }
        if (depth > 1 && !next.hasStrandedKind() && clearsInExactly(next, depth - 1)) return true;
    }
    if (depth > 1 && board.idleMove() && clearsInExactly(board, depth - 1)) return true;
    storeFailure(board, key);
    return false;
}

bool Solver::knownFailure(const FastBoard& board, uint8_t depthKey) const {
    const uint64_t base = board.hash() & mask_;
    for (int i = 0; i < kBucket; ++i) {
        const Entry& entry = table_[(base + i) & mask_];
        // Comparing the full columns keeps two boards with the same hash slot apart.
        if (entry.stamp != stamp_ || entry.columns != board.columns()) continue;
        // An exact failure answers only its own depth: failing in exactly 4 moves says nothing
        // about 3. An at-most failure at 4 also answers 3, hence the >= below.
        if (depthKey & kExactKey) {
            if (entry.depth == depthKey) return true;
        } else if (!(entry.depth & kExactKey) && entry.depth >= depthKey) {
            return true;
        }
    }
    return false;
}

// Takes the first stale slot or the one already holding this board and kind of key, otherwise the
// shallowest entry, whose loss costs the least search to redo. Losing an entry costs time, never
// correctness.
void Solver::storeFailure(const FastBoard& board, uint8_t depthKey) {
    const uint64_t base = board.hash() & mask_;
    Entry* victim = &table_[base];
    for (int i = 0; i < kBucket; ++i) {
        Entry& entry = table_[(base + i) & mask_];
        if (entry.stamp != stamp_) {
            victim = &entry;
            break;
        }
        if (entry.columns == board.columns() && (entry.depth & kExactKey) == (depthKey & kExactKey)) {
            victim = &entry;
            break;
        }
        if ((entry.depth & ~kExactKey) < (victim->depth & ~kExactKey)) victim = &entry;
    }
    victim->columns = board.columns();
    victim->stamp = stamp_;
    victim->depth = depthKey;
}

void Solver::newSearch() {
    // A new stamp empties the table without touching it. When the 16-bit counter wraps to 0, old
    // entries could match again, so they are all reset and counting restarts at 1.
    if (++stamp_ == 0) {
        for (Entry& entry : table_) entry.stamp = 0;
        stamp_ = 1;
    }
}
