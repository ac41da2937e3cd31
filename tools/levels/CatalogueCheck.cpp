/*
 * Proves levels one by one and then judges the catalogue as a whole. Worker threads examine the
 * levels and put one report per level in level order; the catalogue-wide check and the pack table
 * then work from those reports, so they must be given the reports of the same catalogue. A level
 * is read, measured, solved for its shortest win, played through with its help moves and rated.
 * Problems are collected as text rather than thrown, so one bad level does not hide the others.
 */
#include "CatalogueCheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

#include "CatalogueRules.h"
#include "HudCover.h"

namespace {

namespace rules = catalogue_rules;

std::string levelName(int number) { return "level " + std::to_string(number); }

// Names of levels in a list, for faults that concern several levels.
std::string levelList(const std::vector<int>& numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += ", ";
        // Twenty numbers are written out at most; the rest shrink to "...".
        if (i == 20) return text + "...";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// Plays the help moves; empty when they win exactly with the last move, else the reason.
std::string helpFault(const FastBoard& start, const CatalogueLevel& level) {
    const std::vector<BoardMove> moves = movesFromText(level.helpText);
    // The count is compared first, so the loop below can tell an early win from a move that fails
    // and from tiles left over after the last move.
    if (static_cast<int>(moves.size()) != level.moves)
        return "its help file holds " + std::to_string(moves.size()) + " moves, the limit is " + std::to_string(level.moves);
    FastBoard board = start;
    for (size_t i = 0; i < moves.size(); ++i) {
        // Tested before each move: a board that is already empty means the level is won in fewer
        // moves than its limit.
        if (board.isEmpty()) return "its help file empties the board before move " + std::to_string(i + 1);
        if (board.play(moves[i]) < 0) return "move " + std::to_string(i + 1) + " of its help file cannot be made";
    }
    if (!board.isEmpty()) return "its help file leaves " + std::to_string(board.tileCount()) + " tiles";
    return {};
}

std::string formatMean(double sum, int count, int decimals) {
    char text[32];
    // A count of 0 prints as a mean of zero instead of dividing by it.
    std::snprintf(text, sizeof text, "%.*f", decimals, count ? sum / count : 0.0);
    return text;
}

}  // namespace

// At least one thread is kept, since the calling thread does a share of the work itself.
CatalogueCheck::CatalogueCheck(int threads) : threads_(std::max(1, threads)) {}

std::vector<LevelReport> CatalogueCheck::examineLevels(const LevelCatalogue& catalogue) const {
    std::vector<LevelReport> reports(catalogue.levels.size());
    // The shared counter gives each index to one thread, which writes only that element of the
    // presized vector. Each thread has a Solver of its own, so none is shared.
    std::atomic<size_t> next{0};
    auto work = [&] {
        Solver solver(20);
        for (size_t i = next++; i < reports.size(); i = next++) reports[i] = examineLevel(static_cast<int>(i) + 1, catalogue.levels[i], solver);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads_; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
    return reports;
}

std::vector<std::string> CatalogueCheck::catalogueFaults(const LevelCatalogue& catalogue, const std::vector<LevelReport>& reports) {
    std::vector<std::string> faults;
    const int count = static_cast<int>(catalogue.levels.size());
    // Everything below indexes levels and reports by the fixed catalogue size, so a wrong count
    // ends the check here with that single fault.
    if (count != rules::kLevels) {
        faults.push_back("the catalogue holds " + std::to_string(count) + " levels, not " + std::to_string(rules::kLevels));
        return faults;
    }
    // Statistics: rows and move limits per level.
    std::array<std::vector<int>, rules::kMaxRows + 1> byRows;
    // Index 0 exists only so that a value can be its own index; the comparisons below start at 1.
    // Values outside the range are left out to keep the indexing in bounds, and show up as a
    // shortfall in the counts.
    std::array<std::vector<int>, rules::kMaxMoves + 1> byMoves;
    bool fewest = false, most = false;
    for (const LevelReport& report : reports) {
        if (report.rows >= 0 && report.rows <= rules::kMaxRows) byRows[report.rows].push_back(report.number);
        if (report.moves >= 1 && report.moves <= rules::kMaxMoves) byMoves[report.moves].push_back(report.number);
        // The tile limits must be reached, not merely respected: some level needs exactly 3 tiles
        // and some level exactly 38.
        fewest |= report.tiles == rules::kMinTiles;
        most |= report.tiles == rules::kMaxTiles;
    }
    for (int rows = 1; rows <= rules::kMaxRows; ++rows) {
        if (static_cast<int>(byRows[rows].size()) != rules::kLevelsWithRows[rows])
            faults.push_back(std::to_string(byRows[rows].size()) + " levels have " + std::to_string(rows) + " rows, " + std::to_string(rules::kLevelsWithRows[rows]) + " should");
    }
    for (int moves = 1; moves <= rules::kMaxMoves; ++moves) {
        if (static_cast<int>(byMoves[moves].size()) != rules::kLevelsWithMoves[moves])
            faults.push_back(std::to_string(byMoves[moves].size()) + " levels allow " + std::to_string(moves) + " moves, " + std::to_string(rules::kLevelsWithMoves[moves]) + " should");
    }
    if (!fewest) faults.push_back("no level has " + std::to_string(rules::kMinTiles) + " tiles");
    if (!most) faults.push_back("no level has " + std::to_string(rules::kMaxTiles) + " tiles");
    for (const rules::MoveStretch& stretch : rules::kMoveStretches) {
        // Gathers the wrong levels of a stretch into one fault rather than one fault each. Level n
        // is stored at index n - 1.
        std::vector<int> wrong;
        for (int n = stretch.first; n <= stretch.last; ++n) {
            if (catalogue.levels[n - 1].moves != stretch.moves) wrong.push_back(n);
        }
        if (!wrong.empty()) faults.push_back("levels " + levelList(wrong) + " should allow " + std::to_string(stretch.moves) + " moves");
    }
    for (const rules::FixedLevel& fixed : rules::kFixedLevels) {
        if (catalogue.levels[fixed.level - 1].layout != fixed.layout) faults.push_back(levelName(fixed.level) + " should be \"" + fixed.layout + "\"");
    }
    // Tutorial moves: the table itself, and each move winning its level on its own.
    if (catalogue.tutorialCells != std::vector<int>(rules::kTutorialCells.begin(), rules::kTutorialCells.end())) faults.push_back("the tutorial cells differ from the tutorial table");
    // The second condition keeps the indexing inside the catalogue's own cell list, which may be
    // shorter than the table it was just compared with.
    for (int n = 1; n <= 6 && 2 * n <= static_cast<int>(catalogue.tutorialCells.size()); ++n) {
        const int start = catalogue.tutorialCells[2 * (n - 1)], destination = catalogue.tutorialCells[2 * (n - 1) + 1];
        // The divisor 7 is the number of columns: cell 17 is column 3, row 2.
        const BoardMove move{static_cast<int8_t>(start % 7), static_cast<int8_t>(start / 7), static_cast<int8_t>(destination % 7), static_cast<int8_t>(destination / 7)};
        std::optional<FastBoard> board = FastBoard::fromLayout(catalogue.levels[n - 1].layout);
        if (!board || board->play(move) < 0 || !board->isEmpty()) faults.push_back(levelName(n) + " is not won by its tutorial move");
    }
    // Duplicates, also mirrored: keyed by the smaller of a layout and its mirror image.
    std::map<std::string, int> seen;
    for (int n = 1; n <= count; ++n) {
        const std::optional<FastBoard> board = FastBoard::fromLayout(catalogue.levels[n - 1].layout);
        if (!board) continue;
        const std::string key = std::min(board->layout(), board->mirrored().layout());
        // emplace keeps the first entry for a key, so each repeat is reported against the earliest
        // level with that board. Equal keys with different layouts can only be mirror images,
        // which decides the last word of the message.
        const auto [where, added] = seen.emplace(key, n);
        if (!added) faults.push_back(levelName(n) + " repeats level " + std::to_string(where->second) + (board->layout() == catalogue.levels[where->second - 1].layout ? "" : " mirrored"));
    }
    // Difficulty rises from pack to pack.
    double previous = -1;
    // The means must rise strictly; an equal mean is a fault. Starting at -1 lets the first pack
    // pass even with a mean of 0. Five packs of 120 cover levels 1 to 600, so level 601 has no
    // part in this.
    for (int pack = 0; pack < rules::kPacks; ++pack) {
        double sum = 0;
        for (int i = pack * rules::kPackSize; i < (pack + 1) * rules::kPackSize; ++i) sum += reports[i].difficulty;
        const double mean = sum / rules::kPackSize;
        if (mean <= previous) faults.push_back("pack " + std::to_string(pack + 1) + " is not harder on average than pack " + std::to_string(pack));
        previous = mean;
    }
    return faults;
}

// Goes from format to proof. Faults that still leave a usable board are collected and the
// examination continues; an unreadable layout, a move limit out of range or a starting chain ends
// it early, leaving minMoves empty and the difficulty at 0.
LevelReport CatalogueCheck::examineLevel(int number, const CatalogueLevel& level, Solver& solver) {
    LevelReport report;
    report.number = number;
    report.moves = level.moves;
    auto fault = [&](const std::string& text) { report.faults.push_back(levelName(number) + ": " + text); };
    std::string error;
    const std::optional<FastBoard> board = FastBoard::fromLayout(level.layout, &error);
    if (!board) {
        fault("unreadable layout (" + error + ")");
        return report;
    }
    report.tiles = board->tileCount();
    // Counts rows in the text, one more than its slashes: "0002230/0003300/0002000" has three.
    // Comparing this with the board's own count below reveals a top row that was written out but
    // is empty.
    report.rows = static_cast<int>(std::count(level.layout.begin(), level.layout.end(), '/')) + (level.layout.empty() ? 0 : 1);
    if (report.rows > rules::kMaxRows) fault("the top row is not empty");
    if (report.rows != board->rowCount()) fault("its top layout row holds no tile");
    if (report.tiles < rules::kMinTiles || report.tiles > rules::kMaxTiles) fault("holds " + std::to_string(report.tiles) + " tiles");
    if (board->hasChain()) fault("starts with a chain");
    if (const std::optional<HudCover::CoveredTile> covered = HudCover::coveredTile(number, level.layout))
        fault("its starting tile in row " + std::to_string(covered->row) + ", column " + std::to_string(covered->column) + " lies under " +
              covered->part);
    // Returning here keeps an out-of-range limit from reaching the solver as its budget.
    if (level.moves < 1 || level.moves > rules::kMaxMoves) {
        fault("allows " + std::to_string(level.moves) + " moves");
        return report;
    }
    // The chain was already reported above; such a board is not a resting start position, so it is
    // neither solved nor rated.
    if (board->hasChain()) return report;
    // The search is given the limit itself, so it shows both that the level can be won and whether
    // fewer moves would do. In the second case the fault quotes the shorter solution.
    const SolveResult proof = solver.solve(*board, level.moves);
    report.minMoves = proof.minMoves;
    if (!proof.minMoves) {
        fault("cannot be won in " + std::to_string(level.moves) + " moves");
    } else if (*proof.minMoves != level.moves) {
        fault("can be won in " + std::to_string(*proof.minMoves) + " moves, its limit is " + std::to_string(level.moves) + " (" + movesToText(proof.solution) + ")");
    }
    if (!level.hasHelp) {
        fault("has no help file");
    } else if (const std::string why = helpFault(*board, level); !why.empty()) {
        fault(why);
    }
    report.difficulty = difficulty(*board, level.moves, solver);
    return report;
}

// If 10 of 1000 sequences win, the result is log10(100) = 2. No winning sequence gives 0 rather
// than a division by zero, and the casts keep the fraction that integer division would drop.
double CatalogueCheck::difficulty(const FastBoard& board, int moves, Solver& solver) {
    const SequenceCounts counts = solver.countSequences(board, moves);
    if (counts.winning == 0) return 0;
    return std::log10(static_cast<double>(counts.all) / static_cast<double>(counts.winning));
}

std::string CatalogueCheck::packTable(const std::vector<LevelReport>& reports) {
    std::string table = "| Pack | Levels | Mean tiles | Mean rows | 1 move | 2 moves | 3 moves | 4 moves | Mean difficulty |\n";
    table += "|---|---|---|---|---|---|---|---|---|\n";
    // `first` and `last` are zero-based and both included, while the printed range counts from 1:
    // pack 2 runs from index 120 to 239 and prints as "121-240".
    auto row = [&](const std::string& name, size_t first, size_t last) {
        double tiles = 0, rows = 0, difficulty = 0;
        std::array<int, rules::kMaxMoves + 1> byMoves{};
        for (size_t i = first; i <= last && i < reports.size(); ++i) {
            tiles += reports[i].tiles;
            rows += reports[i].rows;
            difficulty += reports[i].difficulty;
            if (reports[i].moves >= 1 && reports[i].moves <= rules::kMaxMoves) ++byMoves[reports[i].moves];
        }
        const int count = static_cast<int>(last - first + 1);
        table += "| " + name + " | " + std::to_string(first + 1) + "-" + std::to_string(last + 1) + " | " + formatMean(tiles, count, 1) + " | " + formatMean(rows, count, 2);
        for (int moves = 1; moves <= rules::kMaxMoves; ++moves) table += " | " + std::to_string(byMoves[moves]);
        table += " | " + formatMean(difficulty, count, 2) + " |\n";
    };
    for (int pack = 0; pack < rules::kPacks; ++pack) row(std::to_string(pack + 1), pack * rules::kPackSize, (pack + 1) * rules::kPackSize - 1);
    // The last level belongs to no pack. With first equal to last, its "means" are simply its own
    // values.
    row("Last", reports.size() - 1, reports.size() - 1);
    return table;
}
