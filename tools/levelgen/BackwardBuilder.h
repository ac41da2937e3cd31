// Builds a level backwards from the empty board: each step inserts one to a few runs of equal
// tiles (each run hidden by the next, so that they clear as a cascade) and then undoes the move
// that would have made the first run, an exchange or a slide. The result comes with its
// solution; whether a shorter one exists is for the solver to tell.
#pragma once
#include <optional>
#include <random>
#include <vector>

#include "BoardMove.h"
#include "FastBoard.h"

enum class MoveKind { Any, Exchange, Slide };

struct BuildOptions {
    int moves = 2;                   // length of the solution
    int maxRows = 8;                 // the start board's rows never exceed this
    std::vector<int> kinds;          // tile kinds to draw from
    int minRuns = 1;                 // runs cleared by each move (the last move at least one)
    int maxRuns = 2;
    double verticalShare = 0.4;      // share of vertical runs
    double shapeShare = 0.1;         // share of L, T and plus shapes
    double longShare = 0.15;         // share of runs of four or five
    std::vector<MoveKind> moveKinds; // kind of each solution move in order; missing means any
};

struct BuiltLevel {
    FastBoard start;
    std::vector<BoardMove> solution;
};

class BackwardBuilder {
public:
    explicit BackwardBuilder(BuildOptions options);

    // One attempt at a level; none when the random choices lead nowhere.
    std::optional<BuiltLevel> build(std::mt19937_64& random) const;

private:
    struct Cell {
        int row;
        int col;
    };
    struct Unmove {
        FastBoard before;
        BoardMove move;
    };

    // Inserts one run into `board`; its tiles' cells go to `cells`. When `hidden` (the run
    // inserted before) is not empty, the new run goes under one of its tiles and breaks it apart.
    bool insertRun(FastBoard& board, const std::vector<Cell>& hidden, std::vector<Cell>& cells, std::mt19937_64& random) const;
    // Boards without a chain from which `kind` of move leads to `board` and on to `after`.
    std::vector<Unmove> unmoves(const FastBoard& board, const FastBoard& after, MoveKind kind) const;

    BuildOptions options_;
};
