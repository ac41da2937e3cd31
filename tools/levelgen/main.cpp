// zorvanta-levelgen: makes the level catalogue from a seed, proves it and writes the tables,
// the help files and the summary page.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "CatalogueCheck.h"
#include "CatalogueRules.h"
#include "CatalogueWriter.h"
#include "CommandLine.h"
#include "HudCover.h"
#include "LevelSchedule.h"

namespace {

namespace rules = catalogue_rules;

// Six boards give the curve something to pick from: a curve of 0 takes index 0, the easiest, and a
// curve of 1 takes index 5.
constexpr int kCandidates = 6;
// Bounds one call of candidatesFor, so a plan that few boards satisfy ends with a short or empty
// list instead of looping on; main then retries with another random stream.
constexpr int kBuildAttempts = 60000;

// The field order matters: candidatesFor fills this struct by position.
struct Candidate {
    std::string layout;
    std::string key;  // the smaller of the layout and its mirror image
    std::vector<BoardMove> solution;
    double difficulty = 0;
};

// A board and its mirror image give the same string here, so a set of these keys also catches
// mirrored repeats.
std::string canonical(const FastBoard& board) { return std::min(board.layout(), board.mirrored().layout()); }

// Gives each level and round a generator of its own, so a level's boards do not depend on which
// thread builds them or in what order. Round 0 is the parallel pass in main, higher rounds are its
// retries. The unsigned arithmetic wraps, which is well defined.
std::mt19937_64 streamFor(uint64_t seed, int level, int round) { return std::mt19937_64(seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(level) * 1000003u + static_cast<uint64_t>(round)); }

// Valid boards for a plan, sorted from easiest to hardest: right rows and tiles, no shorter
// solution than the plan's moves.
std::vector<Candidate> candidatesFor(const LevelPlan& plan, std::mt19937_64 random, Solver& solver) {
    const BackwardBuilder builder(plan.options);
    std::vector<Candidate> found;
    std::set<std::string> keys;
    // Row, tile and HUD tests come before the solver, so boards that fail a plain count never cost
    // a search.
    for (int attempt = 0; attempt < kBuildAttempts && static_cast<int>(found.size()) < kCandidates; ++attempt) {
        const std::optional<BuiltLevel> built = builder.build(random);
        if (!built || built->start.rowCount() != plan.rows) continue;
        const int tiles = built->start.tileCount();
        if (tiles < rules::kMinTiles || tiles > rules::kMaxTiles || (plan.exactTiles && tiles != plan.exactTiles)) continue;
        if (HudCover::coveredTile(plan.number, built->start.layout())) continue;
        Candidate candidate{built->start.layout(), canonical(built->start), built->solution, 0};
        if (keys.count(candidate.key)) continue;
        // Asks for a solution with one move less than the limit; any answer means the level would
        // be too short. A limit of 1 has no smaller budget to test.
        if (plan.moves > 1 && solver.solve(built->start, plan.moves - 1).minMoves) continue;
        candidate.difficulty = CatalogueCheck::difficulty(built->start, plan.moves, solver);
        // Only accepted boards leave their key, which keeps a board and its mirror image from
        // filling two of the six places.
        keys.insert(candidate.key);
        found.push_back(std::move(candidate));
    }
    // choose relies on this order, since it turns a place on the curve directly into an index.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.difficulty < b.difficulty; });
    return found;
}

// The candidate nearest the plan's place on the curve whose board no earlier level has.
const Candidate* choose(const LevelPlan& plan, const std::vector<Candidate>& candidates, const std::set<std::string>& taken) {
    if (candidates.empty()) return nullptr;
    // With six candidates and a curve of 0.5 this is 0.5 * 5 = 2.5, rounded to index 3. An empty
    // list has returned above, so the last index is at least 0.
    const int wanted = static_cast<int>(std::lround(plan.curve * (static_cast<double>(candidates.size()) - 1)));
    for (int distance = 0; distance < static_cast<int>(candidates.size()); ++distance) {
        // Moves outwards from the wanted index, trying the easier neighbour first: from 3 it goes
        // to 2, 4, 1, 5, 0. Distance 0 merely tests the same index twice.
        for (int index : {wanted - distance, wanted + distance}) {
            if (index >= 0 && index < static_cast<int>(candidates.size()) && !taken.count(candidates[index].key)) return &candidates[index];
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine commandLine("zorvanta-levelgen",
                            "Makes the level catalogue from a seed, proves it and writes the level tables "
                            "(src/core/LevelTables.cpp), the help files (assets/level/N.txt) and the summary page (docs/levels.md).");
    CLI::App& app = commandLine.app();
    uint64_t seed = 20240601;
    std::string root;
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
    CommandLine::number(app, "--seed", seed, uint64_t{0}, std::numeric_limits<uint64_t>::max(),
                        "the seed the whole catalogue follows from (default: 20240601, the committed catalogue)");
    CommandLine::text(app, "--root", root, "DIR",
                      "the project tree to write into, an existing folder (default: the current folder, if it is a project tree)");
    CommandLine::number(app, "--threads", threads, 1, 256, "threads that build and prove the levels (default: one per core)");
    if (const std::optional<int> code = commandLine.parse(argc, argv)) return *code;
    const bool rootGiven = !root.empty();
    if (!rootGiven) root = std::filesystem::current_path().string();
    if (const std::optional<std::string> problem = CatalogueWriter::unusableRoot(root, rootGiven)) return commandLine.usageError(*problem);

    const std::vector<LevelPlan> plans = LevelSchedule::make(seed);
    std::vector<std::vector<Candidate>> candidates(plans.size());
    // Each next++ hands out an index once, and the vector already has its full size, so every
    // thread writes to its own elements without a lock.
    std::atomic<size_t> next{0};
    auto work = [&] {
        Solver solver(20);
        for (size_t i = next++; i < plans.size(); i = next++) {
            if (plans[i].fixedLayout.empty()) candidates[i] = candidatesFor(plans[i], streamFor(seed, plans[i].number, 0), solver);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because this thread runs work() too. The joins must come before the loop below
    // reads the candidates.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();

    LevelCatalogue catalogue;
    catalogue.tutorialCells.assign(rules::kTutorialCells.begin(), rules::kTutorialCells.end());
    // The fixed boards are reserved before any choice is made; otherwise a generated level could
    // take the layout of a fixed level that comes later in the catalogue. Every fixed layout must
    // be readable, as the result is dereferenced directly.
    std::set<std::string> taken;
    for (const LevelPlan& plan : plans) {
        if (!plan.fixedLayout.empty()) taken.insert(canonical(*FastBoard::fromLayout(plan.fixedLayout)));
    }
    Solver solver(20);
    // Choosing runs on one thread in level order, because each choice depends on the boards
    // already taken. That keeps the catalogue the same for any number of threads.
    for (size_t i = 0; i < plans.size(); ++i) {
        const LevelPlan& plan = plans[i];
        CatalogueLevel level;
        level.moves = plan.moves;
        level.hasHelp = true;
        if (!plan.fixedLayout.empty()) {
            level.layout = plan.fixedLayout;
            if (plan.number <= 6) {
                // Cells are row * 7 + column. For level 2, i is 1 and the cells are 10 and 9, so
                // the move goes from column 3, row 1 to column 2, row 1 and the text is "3121".
                // Indexing by i needs the plans to be in level order from 1.
                const int start = rules::kTutorialCells[2 * i], destination = rules::kTutorialCells[2 * i + 1];
                level.helpText = movesToText({{static_cast<int8_t>(start % 7), static_cast<int8_t>(start / 7), static_cast<int8_t>(destination % 7), static_cast<int8_t>(destination / 7)}});
            } else {
                level.helpText = movesToText(solver.solve(*FastBoard::fromLayout(plan.fixedLayout), plan.moves).solution);
            }
        } else {
            const Candidate* chosen = choose(plan, candidates[i], taken);
            for (int round = 1; !chosen; ++round) {
                // Loosen the plan's idea if its boards keep failing.
                LevelPlan loosened = plan;
                // Rounds 1 and 2 keep the plan's options and change only the random stream; from
                // round 3 the options are loosened too. Rows, moves and exact tiles still hold.
                if (round > 2) loosened.options.moveKinds.clear(), loosened.options.minRuns = 0, loosened.options.maxRuns = 3;
                // Replacing the list ends the life of the old candidates, so `chosen` has to be
                // set again right after it.
                candidates[i] = candidatesFor(loosened, streamFor(seed, plan.number, round), solver);
                chosen = choose(plan, candidates[i], taken);
                if (round == 20) {
                    std::fprintf(stderr, "level %d: no board found\n", plan.number);
                    return 1;
                }
            }
            level.layout = chosen->layout;
            level.helpText = movesToText(chosen->solution);
            taken.insert(chosen->key);
        }
        catalogue.levels.push_back(std::move(level));
    }

    // The finished catalogue is proved again from its layouts and help texts, not from what the
    // builder reported.
    const std::vector<LevelReport> reports = CatalogueCheck(threads).examineLevels(catalogue);
    int faults = 0;
    for (const LevelReport& report : reports) {
        for (const std::string& fault : report.faults) std::fprintf(stderr, "%s\n", fault.c_str()), ++faults;
    }
    for (const std::string& fault : CatalogueCheck::catalogueFaults(catalogue, reports)) std::fprintf(stderr, "%s\n", fault.c_str()), ++faults;
    std::string error;
    // Faults do not stop the writing: the files are still produced, and the exit code of 1 reports
    // the faults.
    if (!CatalogueWriter::write(root, catalogue, reports, seed, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s, assets/level/1.txt to %d.txt and docs/levels.md under %s\n", CatalogueWriter::kTablesFile,
                static_cast<int>(catalogue.levels.size()), root.c_str());
    std::printf("%s", CatalogueCheck::packTable(reports).c_str());
    std::printf("%d faults\n", faults);
    return faults == 0 ? 0 : 1;
}
