// A compact model of the 7 x 9 board at rest, following the game's move, chain and gravity rules.
// Each column is one 32-bit word of nine 3-bit fields, row 0 in the lowest bits; a field holds the
// tile kind 1..6, and 0 above the column's top tile. Since nothing floats at rest, a column is just
// its stack of kinds.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "BoardMove.h"

// Distinct moves of a board; `weight` is the number of player drags that give the same result
// (an exchange can be dragged from either tile).
struct MoveList {
    static constexpr int kCapacity = 128;
    std::array<BoardMove, kCapacity> moves;
    std::array<uint8_t, kCapacity> weight;
    int size = 0;
};

class FastBoard {
public:
    static constexpr int kWidth = 7;
    static constexpr int kHeight = 9;
    static constexpr int kKinds = 6;
    enum class Direction { Up, Down, Left, Right };

    // Board of a layout string (rows bottom first, '/' between rows, seven digits 0..6 each, at
    // most nine rows); none when the text is malformed or a tile rests on an empty cell, with the
    // reason in `error`. Chains in the layout are left in place; call resolve() to clear them.
    static std::optional<FastBoard> fromLayout(std::string_view layout, std::string* error = nullptr);
    // Layout string of the board up to its highest tile; empty for an empty board.
    std::string layout() const;
    // All nine rows, bottom first, as seven digits each separated by '/'.
    std::string allRows() const;
    // The same board reflected left to right.
    FastBoard mirrored() const;

    // Puts a tile of `kind` at (row, col), lifting the tiles from there up by one row; the row
    // must be at most the column's height and the column not full.
    void insertTile(int row, int col, int kind);
    // Takes the tile off (row, col); the tiles above fall by one row.
    void removeTile(int row, int col);
    // Exchanges the tiles of two cells, whatever they hold; the board may then hold chains.
    void swapTiles(int row, int col, int otherRow, int otherCol);

    // Kind at a cell, 0 when empty or outside the board.
    int kind(int row, int col) const;
    // Number of tiles in a column.
    int height(int col) const;
    // Number of tiles on the board.
    int tileCount() const;
    // Highest occupied row + 1, i.e. the number of layout rows.
    int rowCount() const;
    // True when no tile is left.
    bool isEmpty() const;
    // Tiles per kind, index 1..6 (index 0 unused).
    std::array<int, kKinds + 1> kindCounts() const;
    // True when some kind has one or two tiles: nothing refills, so it can never be cleared.
    bool hasStrandedKind() const;
    // True when some row or column holds a run of three or more equal kinds.
    bool hasChain() const;
    // Number of tiles that lie in such runs (what the next chain pass removes).
    int chainTileCount() const;

    // A player's drag from (row, col): refused (false, board unchanged) when no tile is there or
    // the neighbour cell lies off the board. Otherwise the move is made and the board resolved.
    bool drag(int row, int col, Direction direction);
    // Makes a move given as start and destination cells; -1 when refused (no tile, not a
    // neighbour, off the board), else the number of tiles the resolution removed.
    int play(const BoardMove& move);
    // Makes a move taken from changingMoves() or idleMove() without checking it; returns the
    // number of tiles the resolution removed.
    int apply(const BoardMove& move);
    // Runs chain passes and gravity until a pass finds nothing; returns the tiles removed.
    int resolve();
    // True when the move would start a chain; the board must hold no chain before it. Much
    // cheaper than apply() for exchanges, the most common move.
    bool startsChain(const BoardMove& move) const;

    // The distinct moves that change the board (no exchange of equal kinds, no upward drag of a
    // column's top tile), each once with its number of drags.
    void changingMoves(MoveList& list) const;
    // The distinct moves that start a chain, each once with its number of drags; the board must
    // hold no chain. These are the only candidates for a level's last move.
    void chainStartingMoves(MoveList& list) const;
    // A drag that spends a move and changes nothing, if the board has one.
    std::optional<BoardMove> idleMove() const;
    // Number of drags that spend a move and change nothing.
    int idleDragCount() const;
    // Number of drags the player may make on this board.
    int dragCount() const;

    // The packed columns (equal boards have equal words).
    const std::array<uint32_t, kWidth>& columns() const { return columns_; }
    // A well-mixed 64-bit hash of the columns.
    uint64_t hash() const;

    friend bool operator==(const FastBoard&, const FastBoard&) = default;

private:
    void exchange(int row, int col, int otherRow, int otherCol);
    void slide(int row, int col, int destCol);
    // True when the tile at (row, col) lies in a run of three or more.
    bool inRun(int row, int col) const;
    // Low bit of each field set where a tile lies in a run of three or more.
    std::array<uint32_t, kWidth> chainMarks() const;

    std::array<uint32_t, kWidth> columns_{};
};
