/*
 * Works from the last move to the first, holding in `after` the board that the current move must
 * leave behind. For each move build() lets insertRun() add runs that settle back to `after`, then
 * asks unmoves() for boards one move earlier and picks one as the next `after`. Candidates are
 * confirmed by playing them forward, so the collected moves lead from the start board to the empty
 * one. Randomness comes only from the caller's generator, and the builder's options stay
 * unchanged.
 */
#include "BackwardBuilder.h"

#include <utility>

namespace {

// Tries at one move before build() gives up the whole level.
constexpr int kStepAttempts = 40;
// Tries at finding a place for one run, whose kind, shape and length stay as drawn.
constexpr int kPlacementAttempts = 12;

// Both ends are included and `low` must not exceed `high`, so options_.kinds may not be empty and
// minRuns may not be above maxRuns.
int uniform(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

bool chance(std::mt19937_64& random, double share) { return std::uniform_real_distribution<double>(0, 1)(random) < share; }

// Takes the column before the row, while Cell and the FastBoard calls take the row first.
BoardMove moveOf(int col, int row, int destCol, int destRow) {
    return {static_cast<int8_t>(col), static_cast<int8_t>(row), static_cast<int8_t>(destCol), static_cast<int8_t>(destRow)};
}

}  // namespace

BackwardBuilder::BackwardBuilder(BuildOptions options) : options_(std::move(options)) {}

std::optional<BuiltLevel> BackwardBuilder::build(std::mt19937_64& random) const {
    FastBoard after;
    std::vector<BoardMove> reversed;
    for (int step = 0; step < options_.moves; ++step) {
        // Step 0 makes the last move: with three moves, steps 0, 1 and 2 have the indices 2, 1 and
        // 0.
        const size_t moveIndex = static_cast<size_t>(options_.moves - 1 - step);
        const MoveKind kind = moveIndex < options_.moveKinds.size() ? options_.moveKinds[moveIndex] : MoveKind::Any;
        bool stepped = false;
        for (int attempt = 0; attempt < kStepAttempts && !stepped; ++attempt) {
            // The last move must clear something; earlier ones may only prepare the board.
            const int runs = std::max(step == 0 ? 1 : 0, uniform(random, options_.minRuns, options_.maxRuns));
            // Each attempt starts from a fresh copy, so a failed one leaves nothing behind. With
            // no runs the board stays equal to `after`, and the move only rearranges tiles.
            FastBoard board = after;
            std::vector<Cell> hidden;
            bool placed = true;
            for (int i = 0; i < runs && placed; ++i) {
                std::vector<Cell> cells;
                placed = insertRun(board, hidden, cells, random);
                if (placed) {
                    // Resolving a copy plays the whole cascade; a run whose clearing leaves
                    // anything other than `after` is rejected.
                    FastBoard settled = board;
                    settled.resolve();
                    placed = settled == after;
                }
                hidden = std::move(cells);
            }
            if (!placed) continue;
            const std::vector<Unmove> choices = unmoves(board, after, kind);
            if (choices.empty()) continue;
            const Unmove& chosen = choices[static_cast<size_t>(uniform(random, 0, static_cast<int>(choices.size()) - 1))];
            after = chosen.before;
            reversed.push_back(chosen.move);
            stepped = true;
        }
        // Earlier steps are not reopened; the caller has to start a new attempt.
        if (!stepped) return std::nullopt;
    }
    return BuiltLevel{after, std::vector<BoardMove>(reversed.rbegin(), reversed.rend())};
}

// Changes `board` only on success; after a failure `cells` may still hold a rejected placement.
bool BackwardBuilder::insertRun(FastBoard& board, const std::vector<Cell>& hidden, std::vector<Cell>& cells, std::mt19937_64& random) const {
    enum class Shape { Horizontal, Vertical, Corner, Plus };
    const int kind = options_.kinds[static_cast<size_t>(uniform(random, 0, static_cast<int>(options_.kinds.size()) - 1))];
    Shape shape = Shape::Horizontal;
    // With the default shares, 2.5% of the draws are a plus, 7.5% a corner, 36% vertical (0.9 x
    // 0.4) and 54% horizontal.
    if (chance(random, options_.shapeShare)) {
        shape = chance(random, 0.25) ? Shape::Plus : Shape::Corner;
    } else if (chance(random, options_.verticalShare)) {
        shape = Shape::Vertical;
    }
    const int length = (shape == Shape::Horizontal || shape == Shape::Vertical) && chance(random, options_.longShare) ? uniform(random, 4, 5) : 3;
    for (int attempt = 0; attempt < kPlacementAttempts; ++attempt) {
        // The anchor cell: under a tile of the hidden run, or anywhere in or on a column.
        int anchorCol, anchorRow;
        if (!hidden.empty()) {
            const Cell& under = hidden[static_cast<size_t>(uniform(random, 0, static_cast<int>(hidden.size()) - 1))];
            anchorCol = under.col;
            anchorRow = uniform(random, 0, under.row);
        } else {
            anchorCol = uniform(random, 0, FastBoard::kWidth - 1);
            // The height itself is a valid row here: it puts the tile on top of the column.
            anchorRow = uniform(random, 0, board.height(anchorCol));
        }
        // Columns receiving one tile at a row, and the column receiving a vertical stack.
        std::vector<Cell> singles;
        int stackCol = -1, stackRow = 0, stackLength = 0;
        switch (shape) {
            case Shape::Horizontal: {
                // The anchor may be any tile of the run, so a run of three starts at most two
                // columns to its left.
                const int first = anchorCol - uniform(random, 0, length - 1);
                for (int col = first; col < first + length; ++col) singles.push_back({anchorRow, col});
                break;
            }
            case Shape::Vertical:
                stackCol = anchorCol, stackRow = anchorRow, stackLength = length;
                break;
            case Shape::Corner: {
                stackCol = anchorCol, stackRow = anchorRow, stackLength = 3;
                // Column offsets of the two side tiles, level with the foot of the stack: both
                // right, both left, or one on each side.
                static constexpr int kArms[3][2] = {{1, 2}, {-1, -2}, {-1, 1}};
                const int* arms = kArms[uniform(random, 0, 2)];
                for (int i = 0; i < 2; ++i) singles.push_back({anchorRow, anchorCol + arms[i]});
                break;
            }
            case Shape::Plus:
                stackCol = anchorCol, stackRow = anchorRow, stackLength = 3;
                // The arms sit beside the stack's middle tile, one row above its foot.
                singles.push_back({anchorRow + 1, anchorCol - 1});
                singles.push_back({anchorRow + 1, anchorCol + 1});
                break;
        }
        bool fits = true;
        for (const Cell& cell : singles) {
            // The column is checked first, so height() is not asked about a column off the board.
            // A tile may not float above its column, nor go into a full one.
            fits = fits && cell.col >= 0 && cell.col < FastBoard::kWidth && cell.row <= board.height(cell.col) && board.height(cell.col) < FastBoard::kHeight;
        }
        if (stackCol >= 0) fits = fits && stackRow <= board.height(stackCol) && board.height(stackCol) + stackLength <= FastBoard::kHeight;
        if (!fits) continue;
        FastBoard inserted = board;
        cells.clear();
        for (const Cell& cell : singles) {
            inserted.insertTile(cell.row, cell.col, kind);
            cells.push_back(cell);
        }
        // Inserting at the same row lifts the tiles placed before, so a stack of three at row 2
        // fills rows 2 to 4.
        for (int i = 0; i < stackLength; ++i) {
            inserted.insertTile(stackRow, stackCol, kind);
            cells.push_back({stackRow + i, stackCol});
        }
        // Exactly the new run must be ready to clear: the hidden run is broken, nothing else joins.
        if (inserted.rowCount() > options_.maxRows + 1 || inserted.chainTileCount() != static_cast<int>(cells.size())) continue;
        // One row above maxRows was let through because undoing a slide takes a tile off a column,
        // which can bring the board back within the limit that unmoves() enforces.
        board = inserted;
        return true;
    }
    return false;
}

std::vector<BackwardBuilder::Unmove> BackwardBuilder::unmoves(const FastBoard& board, const FastBoard& after, MoveKind kind) const {
    std::vector<Unmove> found;
    auto consider = [&](const FastBoard& before, const BoardMove& move) {
        if (before.hasChain() || before.rowCount() > options_.maxRows) return;
        // Playing the move forward settles whether the guess was right; a negative result or a
        // different final board drops it.
        FastBoard played = before;
        if (played.play(move) < 0 || played != after) return;
        found.push_back({before, move});
    };
    for (int col = 0; col < FastBoard::kWidth; ++col) {
        const int height = board.height(col);
        for (int row = 0; row < height && kind != MoveKind::Slide; ++row) {
            const int k = board.kind(row, col);
            // Looks only up and to the right, so each pair comes up once; swapping equal kinds
            // would change nothing.
            if (row + 1 < height && board.kind(row + 1, col) != k) {
                FastBoard before = board;
                before.swapTiles(row, col, row + 1, col);
                // The parity of row + col picks which tile is named as moved: at row 0, column 0
                // the upper one goes down, at row 1 the lower one goes up.
                consider(before, (row + col) % 2 ? moveOf(col, row, col, row + 1) : moveOf(col, row + 1, col, row));
            }
            if (col + 1 < FastBoard::kWidth && board.kind(row, col + 1) != 0 && board.kind(row, col + 1) != k) {
                FastBoard before = board;
                before.swapTiles(row, col, row, col + 1);
                consider(before, (row + col) % 2 ? moveOf(col, row, col + 1, row) : moveOf(col + 1, row, col, row));
            }
        }
        // A slide's tile ends on top of its new column; before, it sat at a row at least as
        // high in the neighbouring column.
        if (kind == MoveKind::Exchange || height == 0) continue;
        const int top = height - 1;
        for (int source : {col - 1, col + 1}) {
            if (source < 0 || source >= FastBoard::kWidth || board.height(source) >= FastBoard::kHeight) continue;
            // With a top row of 1 and a neighbour three high, rows 1, 2 and 3 are tried; a
            // neighbour lower than the top row offers none.
            for (int row = top; row <= board.height(source); ++row) {
                FastBoard before = board;
                before.removeTile(top, col);
                // The kind is read from `board`, as `before` has already lost the tile.
                before.insertTile(row, source, board.kind(top, col));
                consider(before, moveOf(source, row, col, row));
            }
        }
    }
    return found;
}
