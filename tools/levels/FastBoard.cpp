/*
 * Simulates moves on the packed board and works out which drags matter, handling whole columns at
 * once with shifts and masks. A layout string becomes column words; a drag or a listed move then
 * exchanges two tiles or slides one sideways, and resolve() alternates between marking runs and
 * closing gaps until no run is left. The move lists and startsChain() leave the board untouched
 * and only describe what a move would do. The code relies on stacks without gaps: a column's
 * height is read from its highest set bit, so an edit has to keep the tiles contiguous from row 0.
 */
#include "FastBoard.h"

#include <bit>

namespace {

// Three bits hold 0 to 7, enough for six kinds plus empty. Nine such fields take 27 of the word's
// 32 bits; the upper five stay 0.
constexpr int kFieldBits = 3;
constexpr uint32_t kFieldMask = 7;
// Lowest bit of each of the nine fields.
constexpr uint32_t kLowBits = 0x1249249;

// Low bit set for every field that is 0.
uint32_t zeroFields(uint32_t word) { return ~(word | (word >> 1) | (word >> 2)) & kLowBits; }

// Low bit set for every field that holds a tile.
uint32_t filledFields(uint32_t word) { return (word | (word >> 1) | (word >> 2)) & kLowBits; }

uint32_t fieldAt(uint32_t column, int row) { return (column >> (row * kFieldBits)) & kFieldMask; }

uint32_t withField(uint32_t column, int row, uint32_t kind) {
    const int shift = row * kFieldBits;
    return (column & ~(kFieldMask << shift)) | (kind << shift);
}

// Removes the marked fields; the fields above close the gaps (gravity within the column).
uint32_t removeFields(uint32_t column, uint32_t marks) {
    // Packs the unmarked tiles from row 0 up; `shift` advances only for a kept tile, so it is the
    // next free position. Kinds 2,5,5,5,3 from the bottom with rows 1 to 3 marked become 2,3: the
    // 3 falls from row 4 to row 1.
    uint32_t kept = 0;
    int shift = 0;
    for (int row = 0; row < FastBoard::kHeight && (column >> (row * kFieldBits)) != 0; ++row) {
        if ((marks >> (row * kFieldBits)) & 1) continue;
        kept |= fieldAt(column, row) << shift;
        shift += kFieldBits;
    }
    return kept;
}

// Removes the field at `row`, dropping everything above it by one.
uint32_t removeField(uint32_t column, int row) {
    const int shift = row * kFieldBits;
    const uint32_t below = column & ((1u << shift) - 1);
    return below | ((column >> (shift + kFieldBits)) << shift);
}

// Divides the bit width by three, rounding up. A lone kind 1 has width 1 and gives (1 + 2) / 3 =
// 1; a kind 1 resting on one tile has width 4 and gives 6 / 3 = 2.
int heightOf(uint32_t column) { return (std::bit_width(column) + kFieldBits - 1) / kFieldBits; }

}  // namespace

std::optional<FastBoard> FastBoard::fromLayout(std::string_view layout, std::string* error) {
    auto fail = [&](const std::string& reason) -> std::optional<FastBoard> {
        if (error) *error = reason;
        return std::nullopt;
    };
    FastBoard board;
    if (layout.empty()) return board;
    int row = 0;
    size_t start = 0;
    while (true) {
        const size_t end = layout.find('/', start);
        const std::string_view segment = layout.substr(start, end == std::string_view::npos ? end : end - start);
        if (row >= kHeight) return fail("more than 9 rows");
        if (segment.size() != kWidth) return fail("row " + std::to_string(row) + " is not 7 digits long");
        for (int col = 0; col < kWidth; ++col) {
            const char c = segment[col];
            if (c < '0' || c > '0' + kKinds) return fail("row " + std::to_string(row) + " holds '" + c + "'; tiles are 1 to 6");
            const uint32_t kind = static_cast<uint32_t>(c - '0');
            if (kind == 0) continue;
            // Rows arrive bottom first, so a column's height equals the current row only when the
            // cells below are filled. With tiles in rows 0 and 1 the height is 2, and a tile in
            // row 3 is refused.
            if (board.height(col) != row) return fail("the tile at row " + std::to_string(row) + ", column " + std::to_string(col) + " rests on an empty cell");
            board.columns_[col] = withField(board.columns_[col], row, kind);
        }
        ++row;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return board;
}

std::string FastBoard::layout() const {
    std::string text;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        if (row > 0) text.push_back('/');
        for (int col = 0; col < kWidth; ++col) text.push_back(static_cast<char>('0' + kind(row, col)));
    }
    return text;
}

std::string FastBoard::allRows() const {
    std::string text;
    for (int row = 0; row < kHeight; ++row) {
        if (row > 0) text.push_back('/');
        for (int col = 0; col < kWidth; ++col) text.push_back(static_cast<char>('0' + kind(row, col)));
    }
    return text;
}

FastBoard FastBoard::mirrored() const {
    FastBoard board;
    for (int col = 0; col < kWidth; ++col) board.columns_[col] = columns_[kWidth - 1 - col];
    return board;
}

void FastBoard::insertTile(int row, int col, int kind) {
    const int shift = row * kFieldBits;
    const uint32_t column = columns_[col];
    // Tiles below the row stay put and the rest go up one field: inserting 4 at row 1 of 2,5 gives
    // 2,4,5. In a column of nine, the top tile would be pushed out of the nine fields.
    const uint32_t below = column & ((1u << shift) - 1);
    columns_[col] = below | (static_cast<uint32_t>(kind) << shift) | ((column >> shift) << (shift + kFieldBits));
}

void FastBoard::removeTile(int row, int col) { columns_[col] = removeField(columns_[col], row); }

void FastBoard::swapTiles(int row, int col, int otherRow, int otherCol) { exchange(row, col, otherRow, otherCol); }

int FastBoard::kind(int row, int col) const {
    // Cells off the board read as 0, the same as empty, so callers can probe a neighbour without a
    // range test; idleMove() does so at the top row and the last column.
    if (row < 0 || row >= kHeight || col < 0 || col >= kWidth) return 0;
    return static_cast<int>(fieldAt(columns_[col], row));
}

int FastBoard::height(int col) const { return heightOf(columns_[col]); }

int FastBoard::tileCount() const {
    int count = 0;
    for (uint32_t column : columns_) count += std::popcount(filledFields(column));
    return count;
}

int FastBoard::rowCount() const {
    int rows = 0;
    for (uint32_t column : columns_) rows = std::max(rows, heightOf(column));
    return rows;
}

bool FastBoard::isEmpty() const {
    uint32_t any = 0;
    for (uint32_t column : columns_) any |= column;
    return any == 0;
}

std::array<int, FastBoard::kKinds + 1> FastBoard::kindCounts() const {
    std::array<int, kKinds + 1> counts{};
    for (uint32_t column : columns_) {
        if (column == 0) continue;
        const uint32_t filled = filledFields(column);
        // k * kLowBits repeats kind k in all nine fields, and the XOR turns matching fields to 0.
        // For column 3,5,3 and k = 3, rows 0 and 2 become 0, which adds 2 to counts[3].
        for (uint32_t k = 1; k <= kKinds; ++k) counts[k] += std::popcount(zeroFields(column ^ (k * kLowBits)) & filled);
    }
    return counts;
}

bool FastBoard::hasStrandedKind() const {
    for (int count : kindCounts()) {
        if (count == 1 || count == 2) return true;
    }
    return false;
}

bool FastBoard::hasChain() const {
    for (uint32_t marks : chainMarks()) {
        if (marks) return true;
    }
    return false;
}

int FastBoard::chainTileCount() const {
    int count = 0;
    for (uint32_t marks : chainMarks()) count += std::popcount(marks);
    return count;
}

bool FastBoard::drag(int row, int col, Direction direction) {
    if (kind(row, col) == 0) return false;
    switch (direction) {
        case Direction::Up:
            if (row >= kHeight - 1) return false;
            // With an empty cell above, the tile falls back to where it was: nothing is exchanged,
            // yet the drag is accepted and returns true.
            if (kind(row + 1, col) != 0) exchange(row, col, row + 1, col);
            break;
        case Direction::Down:
            if (row <= 0) return false;
            exchange(row, col, row - 1, col);
            break;
        case Direction::Left:
        case Direction::Right: {
            const int destCol = direction == Direction::Left ? col - 1 : col + 1;
            if (destCol < 0 || destCol >= kWidth) return false;
            if (kind(row, destCol) != 0) {
                exchange(row, col, row, destCol);
            } else {
                slide(row, col, destCol);
            }
            break;
        }
    }
    resolve();
    return true;
}

// Turns the two cells into a direction for drag(). A diagonal, a longer step or two equal cells
// give -1; a result of 0 means the move was made but removed nothing.
int FastBoard::play(const BoardMove& move) {
    const int dc = move.destCol - move.col;
    const int dr = move.destRow - move.row;
    Direction direction;
    if (dc == 0 && dr == 1) {
        direction = Direction::Up;
    } else if (dc == 0 && dr == -1) {
        direction = Direction::Down;
    } else if (dc == -1 && dr == 0) {
        direction = Direction::Left;
    } else if (dc == 1 && dr == 0) {
        direction = Direction::Right;
    } else {
        return -1;
    }
    const int before = tileCount();
    if (!drag(move.row, move.col, direction)) return -1;
    return before - tileCount();
}

int FastBoard::apply(const BoardMove& move) {
    // Picks the same action as drag() without its checks. An empty destination in the same column
    // is the idle upward drag, so neither branch runs and only resolve() follows.
    if (kind(move.destRow, move.destCol) != 0) {
        exchange(move.row, move.col, move.destRow, move.destCol);
    } else if (move.destCol != move.col) {
        slide(move.row, move.col, move.destCol);
    }
    return resolve();
}

int FastBoard::resolve() {
    int removed = 0;
    while (true) {
        // Marks are taken for the whole board before any tile goes. Removing while scanning would
        // break a row run that shares a tile with a column run.
        const std::array<uint32_t, kWidth> marks = chainMarks();
        uint32_t any = 0;
        for (uint32_t m : marks) any |= m;
        // Closing gaps can line up new runs, hence another pass. A pass that goes on removes at
        // least three tiles, so the loop ends.
        if (any == 0) return removed;
        for (int col = 0; col < kWidth; ++col) {
            if (marks[col] == 0) continue;
            removed += std::popcount(marks[col]);
            columns_[col] = removeFields(columns_[col], marks[col]);
        }
    }
}

bool FastBoard::startsChain(const BoardMove& move) const {
    FastBoard after = *this;
    if (kind(move.destRow, move.destCol) == 0) {
        if (move.destCol == move.col) return false;
        after.slide(move.row, move.col, move.destCol);
        // A slide also lowers the tiles above the moved one in its old column, so runs can form
        // away from both cells and the whole board is scanned.
        return after.hasChain();
    }
    // Any new run passes through one of the two exchanged cells.
    after.exchange(move.row, move.col, move.destRow, move.destCol);
    return after.inRun(move.row, move.col) || after.inRun(move.destRow, move.destCol);
}

void FastBoard::changingMoves(MoveList& list) const {
    list.size = 0;
    auto add = [&](int col, int row, int destCol, int destRow, int weight) {
        // The list has room: at most 8 vertical pairs in 7 columns and 9 rows in 6 column pairs
        // give 56 + 54 = 110 entries, below the capacity of 128.
        list.moves[list.size] = {static_cast<int8_t>(col), static_cast<int8_t>(row), static_cast<int8_t>(destCol), static_cast<int8_t>(destRow)};
        list.weight[list.size] = static_cast<uint8_t>(weight);
        ++list.size;
    };
    std::array<int, kWidth> heights;
    for (int col = 0; col < kWidth; ++col) heights[col] = heightOf(columns_[col]);
    for (int col = 0; col < kWidth; ++col) {
        const uint32_t column = columns_[col];
        // An upward exchange, also reached by dragging the upper tile down.
        for (int row = 0; row + 1 < heights[col]; ++row) {
            if (fieldAt(column, row) != fieldAt(column, row + 1)) add(col, row, col, row + 1, 2);
        }
        if (col + 1 < kWidth) {
            const uint32_t right = columns_[col + 1];
            const int shared = std::min(heights[col], heights[col + 1]);
            for (int row = 0; row < shared; ++row) {
                if (fieldAt(column, row) != fieldAt(right, row)) add(col, row, col + 1, row, 2);
            }
            // Above the shared height only one side has tiles, and an empty cell cannot be dragged
            // back, so the weight is 1. With heights 5 and 2, rows 2 to 4 slide to the right.
            for (int row = heights[col + 1]; row < heights[col]; ++row) add(col, row, col + 1, row, 1);
            for (int row = heights[col]; row < heights[col + 1]; ++row) add(col + 1, row, col, row, 1);
        }
    }
}

void FastBoard::chainStartingMoves(MoveList& list) const {
    list.size = 0;
    auto add = [&](int col, int row, int destCol, int destRow, int weight) {
        list.moves[list.size] = {static_cast<int8_t>(col), static_cast<int8_t>(row), static_cast<int8_t>(destCol), static_cast<int8_t>(destRow)};
        list.weight[list.size] = static_cast<uint8_t>(weight);
        ++list.size;
    };
    // Field-parallel tests: a field of `equal(x, y)` is set where x and y hold the same kind.
    auto equal = [](uint32_t x, uint32_t y) { return zeroFields(x ^ y); };
    // Columns off the board read as 0, which equals no tile's kind. Matches of 0 with 0 are
    // dropped later by the masks `pairs` and `shared`.
    auto column = [&](int col) { return col >= 0 && col < kWidth ? columns_[col] : 0u; };
    // Set where a tile of the kinds in `placed` would complete a run with the two cells of one
    // side of its row, `near` the next column's word and `far` the one after.
    auto sideRun = [&](uint32_t placed, uint32_t near, uint32_t far) { return equal(near, placed) & equal(far, placed); };
    for (int col = 0; col < kWidth; ++col) {
        const uint32_t here = columns_[col];
        const uint32_t filled = filledFields(here);
        // Upward exchange of rows r and r + 1, reported at field r. The lower cell receives the
        // kind above; the upper cell receives the kind below.
        const uint32_t above = here >> kFieldBits;
        const uint32_t pairs = filled & filledFields(above) & ~equal(here, above);
        if (pairs) {
            const uint32_t left1 = column(col - 1), left2 = column(col - 2), right1 = column(col + 1), right2 = column(col + 2);
            // Tests the lower cell against two cells below, two on either side, or one on each
            // side. The cell above is left out because it receives the other kind. For 4,4,2,4
            // from the bottom, field 2 of `above` and of both shifted words is 4, so exchanging
            // rows 2 and 3 starts a run.
            const uint32_t lowerNew = (equal(here << kFieldBits, above) & equal(here << (2 * kFieldBits), above)) |
                                      sideRun(above, left1, left2) | sideRun(above, right1, right2) |
                                      (equal(left1, above) & equal(right1, above));
            // The upper cell lies at row r + 1, so the side columns are shifted down one field to
            // line up with field r. Shifts by two and three fields bring in rows r + 2 and r + 3.
            const uint32_t upperNew = (equal(here >> (2 * kFieldBits), here) & equal(here >> (3 * kFieldBits), here)) |
                                      sideRun(here, left1 >> kFieldBits, left2 >> kFieldBits) |
                                      sideRun(here, right1 >> kFieldBits, right2 >> kFieldBits) |
                                      (equal(left1 >> kFieldBits, here) & equal(right1 >> kFieldBits, here));
            uint32_t starts = pairs & (lowerNew | upperNew);
            while (starts) {
                const int row = std::countr_zero(starts) / kFieldBits;
                add(col, row, col, row + 1, 2);
                starts &= starts - 1;
            }
        }
        if (col + 1 >= kWidth) continue;
        // Sideways exchange of columns col and col + 1, reported at the row's field.
        const uint32_t right = columns_[col + 1];
        const uint32_t shared = filled & filledFields(right) & ~equal(here, right);
        if (shared) {
            // Shifting right brings in the rows above, shifting left those below, so the vertical
            // cases put the arriving tile at the bottom, middle or top of a run. The row is tested
            // only away from the partner column, whose cell now holds a different kind.
            const uint32_t leftNew = (equal(here >> kFieldBits, right) & equal(here >> (2 * kFieldBits), right)) |
                                     (equal(here >> kFieldBits, right) & equal(here << kFieldBits, right)) |
                                     (equal(here << kFieldBits, right) & equal(here << (2 * kFieldBits), right)) |
                                     sideRun(right, column(col - 1), column(col - 2));
            const uint32_t rightNew = (equal(right >> kFieldBits, here) & equal(right >> (2 * kFieldBits), here)) |
                                      (equal(right >> kFieldBits, here) & equal(right << kFieldBits, here)) |
                                      (equal(right << kFieldBits, here) & equal(right << (2 * kFieldBits), here)) |
                                      sideRun(here, column(col + 2), column(col + 3));
            uint32_t starts = shared & (leftNew | rightNew);
            while (starts) {
                const int row = std::countr_zero(starts) / kFieldBits;
                add(col, row, col + 1, row, 2);
                starts &= starts - 1;
            }
        }
        // Slides shift a whole column, so they are tested one by one.
        const int heightHere = heightOf(here), heightRight = heightOf(right);
        for (int row = heightRight; row < heightHere; ++row) {
            const BoardMove move{static_cast<int8_t>(col), static_cast<int8_t>(row), static_cast<int8_t>(col + 1), static_cast<int8_t>(row)};
            if (startsChain(move)) add(col, row, col + 1, row, 1);
        }
        for (int row = heightHere; row < heightRight; ++row) {
            const BoardMove move{static_cast<int8_t>(col + 1), static_cast<int8_t>(row), static_cast<int8_t>(col), static_cast<int8_t>(row)};
            if (startsChain(move)) add(col + 1, row, col, row, 1);
        }
    }
}

std::optional<BoardMove> FastBoard::idleMove() const {
    for (int col = 0; col < kWidth; ++col) {
        const int h = height(col);
        if (h > 0 && h < kHeight) return BoardMove{static_cast<int8_t>(col), static_cast<int8_t>(h - 1), static_cast<int8_t>(col), static_cast<int8_t>(h)};
    }
    for (int col = 0; col < kWidth; ++col) {
        for (int row = 0; row < kHeight; ++row) {
            const int k = kind(row, col);
            if (k == 0) break;
            if (kind(row + 1, col) == k) return BoardMove{static_cast<int8_t>(col), static_cast<int8_t>(row), static_cast<int8_t>(col), static_cast<int8_t>(row + 1)};
            if (kind(row, col + 1) == k) return BoardMove{static_cast<int8_t>(col), static_cast<int8_t>(row), static_cast<int8_t>(col + 1), static_cast<int8_t>(row)};
        }
    }
    return std::nullopt;
}

int FastBoard::idleDragCount() const {
    int count = 0;
    for (int col = 0; col < kWidth; ++col) {
        const uint32_t column = columns_[col];
        const uint32_t filled = filledFields(column);
        // Top tile dragged up into the empty cell above it (not possible from the top row).
        const int h = heightOf(column);
        if (h > 0 && h < kHeight) ++count;
        // Equal neighbours exchanged, dragged from either tile.
        count += 2 * std::popcount(zeroFields(column ^ (column >> kFieldBits)) & filled);
        // `filled` drops the rows where both cells are empty, which would otherwise compare as
        // equal. An equal pair counts twice, one drag from either tile.
        if (col + 1 < kWidth) count += 2 * std::popcount(zeroFields(column ^ columns_[col + 1]) & filled);
    }
    return count;
}

int FastBoard::dragCount() const {
    int count = 0;
    for (int col = 0; col < kWidth; ++col) {
        const int h = height(col);
        const int sideways = (col > 0) + (col + 1 < kWidth);
        // Counts each tile's directions that stay on the board, including drags that change
        // nothing. A tile alone in a middle column has 1 up, 0 down and 2 sideways, so 3.
        for (int row = 0; row < h; ++row) count += (row + 1 < kHeight) + (row > 0) + sideways;
    }
    return count;
}

uint64_t FastBoard::hash() const {
    // Columns are mixed in order, so their position matters as well as their content. Equal boards
    // get equal hashes, but different boards may collide, so equality still needs operator==.
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint32_t column : columns_) {
        h ^= column;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

void FastBoard::exchange(int row, int col, int otherRow, int otherCol) {
    // Both kinds are read before either write. The second write starts from the stored column
    // again, so an exchange within one column keeps the first write.
    const uint32_t a = fieldAt(columns_[col], row);
    const uint32_t b = fieldAt(columns_[otherCol], otherRow);
    columns_[col] = withField(columns_[col], row, b);
    columns_[otherCol] = withField(columns_[otherCol], otherRow, a);
}

// The destination must have room. drag() comes here only when the cell beside the tile is empty,
// so the destination's height is at most `row` and the landing row stays on the board.
void FastBoard::slide(int row, int col, int destCol) {
    const uint32_t moving = fieldAt(columns_[col], row);
    columns_[col] = removeField(columns_[col], row);
    // The tile falls onto the destination column's top tile.
    columns_[destCol] = withField(columns_[destCol], heightOf(columns_[destCol]), moving);
}

bool FastBoard::inRun(int row, int col) const {
    const uint32_t column = columns_[col];
    // The cell must hold a tile: with kind 0, empty cells in the row would count as equal.
    const uint32_t k = fieldAt(column, row);
    // Fields equal to k in this column, and cells of this row equal to k across the board.
    const uint32_t same = zeroFields(column ^ (k * kLowBits)) & filledFields(column);
    // From the top rows this is asked for rows 9 and 10, whose fields are 0 in `same`, so only the
    // lower bound needs a test.
    auto sameAtRow = [&](int r) { return r >= 0 && ((same >> (r * kFieldBits)) & 1) != 0; };
    const bool up1 = sameAtRow(row + 1), up2 = sameAtRow(row + 2);
    const bool down1 = sameAtRow(row - 1), down2 = sameAtRow(row - 2);
    if ((up1 && (up2 || down1)) || (down1 && down2)) return true;
    auto sameAt = [&](int c) { return c >= 0 && c < kWidth && fieldAt(columns_[c], row) == k; };
    const bool left1 = sameAt(col - 1), right1 = sameAt(col + 1);
    return (left1 && (right1 || sameAt(col - 2))) || (right1 && sameAt(col + 2));
}

std::array<uint32_t, FastBoard::kWidth> FastBoard::chainMarks() const {
    std::array<uint32_t, kWidth> marks{};
    std::array<uint32_t, kWidth> sameAsRight{};
    for (int col = 0; col < kWidth; ++col) {
        const uint32_t column = columns_[col];
        const uint32_t filled = filledFields(column);
        const uint32_t sameAsAbove = zeroFields(column ^ (column >> kFieldBits)) & filled;
        // Set at row r when rows r to r + 2 are equal; the shifts then mark the other two tiles.
        // Four equal tiles in rows 0 to 3 set rows 0 and 1 here, which together mark rows 0 to 3.
        const uint32_t vertical = sameAsAbove & (sameAsAbove >> kFieldBits);
        marks[col] |= vertical | (vertical << kFieldBits) | (vertical << (2 * kFieldBits));
        if (col + 1 < kWidth) sameAsRight[col] = zeroFields(column ^ columns_[col + 1]) & filled;
    }
    for (int col = 0; col + 2 < kWidth; ++col) {
        // The same test across three columns. The marks are merged with OR, so a tile in both a
        // row run and a column run is counted once.
        const uint32_t horizontal = sameAsRight[col] & sameAsRight[col + 1];
        marks[col] |= horizontal;
        marks[col + 1] |= horizontal;
        marks[col + 2] |= horizontal;
    }
    return marks;
}
