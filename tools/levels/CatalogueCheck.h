// Verifies a level catalogue: every level on its own (format, start position with no chain and
// no tile under the HUD, proof that the shortest solution uses exactly the move limit, help file,
// difficulty) and the catalogue as a whole (statistics, fixed levels, tutorial moves, duplicates,
// difficulty curve).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "LevelCatalogue.h"
#include "Solver.h"

struct LevelReport {
    int number = 0;
    int tiles = 0;
    int rows = 0;
    int moves = 0;
    std::optional<int> minMoves;
    // log10 of (drag sequences of the move limit / winning ones): about how many orders of
    // magnitude of random tries one win costs. 0 when the level cannot be won.
    double difficulty = 0;
    std::vector<std::string> faults;
};

class CatalogueCheck {
public:
    // A check that examines levels on `threads` threads.
    explicit CatalogueCheck(int threads);

    // Examines every level; reports are in level order.
    std::vector<LevelReport> examineLevels(const LevelCatalogue& catalogue) const;
    // Faults of the catalogue as a whole, each naming the levels involved.
    static std::vector<std::string> catalogueFaults(const LevelCatalogue& catalogue, const std::vector<LevelReport>& reports);
    // Examines one level with its number.
    static LevelReport examineLevel(int number, const CatalogueLevel& level, Solver& solver);
    // Difficulty of a board with a move budget (see LevelReport::difficulty).
    static double difficulty(const FastBoard& board, int moves, Solver& solver);
    // Markdown table per pack of 120 levels (and the last level on its own): levels, mean tiles,
    // mean rows, levels per move limit, mean difficulty.
    static std::string packTable(const std::vector<LevelReport>& reports);

private:
    int threads_;
};
