#include "LevelSchedule.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

#include "CatalogueRules.h"

namespace {

namespace rules = catalogue_rules;

// Levels per move limit 1..4 among each pack's levels that the fixed stretches leave open.
constexpr std::array<std::array<int, 5>, rules::kPacks> kMovesPerPack = {{
    {0, 7, 60, 29, 0}, {0, 5, 62, 48, 3}, {0, 3, 58, 54, 5}, {0, 2, 53, 58, 7}, {0, 2, 49, 59, 10}}};
// Levels per row count 1..8 among each pack's levels without a fixed layout.
constexpr std::array<std::array<int, 9>, rules::kPacks> kRowsPerPack = {{
    {0, 0, 5, 12, 30, 36, 20, 7, 3},
    {0, 0, 0, 2, 12, 36, 38, 22, 10},
    {0, 0, 0, 0, 6, 28, 40, 28, 18},
    {0, 0, 0, 0, 3, 18, 35, 36, 28},
    {0, 0, 0, 0, 1, 10, 26, 38, 45}}};
// Layouts of levels 3 and 5, made so that their tutorial moves win them.
constexpr std::array<std::pair<int, const char*>, 2> kTutorialLevels = {{{3, "0001010/0001000"}, {5, "0001200/0001200/0002100"}}};

// Position on the curve: a climb through the pack, a smaller climb through each block of ten
// levels, and a breather at the start of every block.
double curveOf(int number, std::mt19937_64& random) {
    const int i = (number - 1) % rules::kPackSize;
    const double climb = i / double(rules::kPackSize - 1);
    const double block = (i % 10) / 9.0;
    const double breather = i % 10 == 0 ? 0.35 : 0.0;
    const double noise = std::uniform_real_distribution<double>(-0.08, 0.08)(random);
    return std::clamp(0.55 * climb + 0.4 * block - breather + noise, 0.0, 1.0);
}

// Deals `quota[v]` levels the value v, the smallest values to the lowest keys.
void deal(std::vector<std::pair<double, LevelPlan*>> levels, const int* quota, int values, int LevelPlan::*field) {
    std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first || (a.first == b.first && a.second->number < b.second->number); });
    size_t next = 0;
    for (int value = 0; value < values; ++value) {
        for (int k = 0; k < quota[value] && next < levels.size(); ++k) levels[next++].second->*field = value;
    }
}

BuildOptions optionsFor(const LevelPlan& plan, int pack, std::mt19937_64& random) {
    BuildOptions options;
    options.moves = plan.moves;
    options.maxRows = plan.rows;
    const int kindCount = std::clamp(2 + pack / 2 + (plan.rows >= 5) + (plan.curve > 0.6) + (plan.moves >= 3), 2, 6);
    std::vector<int> kinds(6);
    std::iota(kinds.begin(), kinds.end(), 1);
    std::shuffle(kinds.begin(), kinds.end(), random);
    options.kinds.assign(kinds.begin(), kinds.begin() + kindCount);
    options.minRuns = plan.curve > 0.5 && pack >= 2 ? 1 : 0;
    options.maxRuns = std::clamp(1 + (plan.rows >= 4) + (plan.curve > 0.4) + (pack >= 2) + (plan.moves == 1), 1, 4);
    options.verticalShare = std::min(0.6, 0.12 + 0.05 * plan.rows);
    options.shapeShare = 0.06 + 0.03 * pack;
    options.longShare = 0.12 + 0.02 * pack;
    return options;
}

}  // namespace

std::vector<LevelPlan> LevelSchedule::make(uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<LevelPlan> plans(rules::kLevels);
    for (int n = 1; n <= rules::kLevels; ++n) {
        plans[n - 1].number = n;
        plans[n - 1].curve = curveOf(n, random);
    }
    for (const rules::FixedLevel& fixed : rules::kFixedLevels) plans[fixed.level - 1].fixedLayout = fixed.layout;
    for (const auto& [level, layout] : kTutorialLevels) plans[level - 1].fixedLayout = layout;
    for (const rules::MoveStretch& stretch : rules::kMoveStretches) {
        for (int n = stretch.first; n <= stretch.last; ++n) plans[n - 1].moves = stretch.moves;
    }
    for (int pack = 0; pack < rules::kPacks; ++pack) {
        std::vector<std::pair<double, LevelPlan*>> openMoves, openRows;
        for (int n = pack * rules::kPackSize + 1; n <= (pack + 1) * rules::kPackSize; ++n) {
            LevelPlan& plan = plans[n - 1];
            const double spread = std::uniform_real_distribution<double>(-0.12, 0.12)(random);
            if (plan.moves == 0) openMoves.push_back({plan.curve + spread, &plan});
            // Rows grow mostly with the climb through the pack, so the first levels stay low.
            const double climb = ((n - 1) % rules::kPackSize) / double(rules::kPackSize - 1);
            if (plan.fixedLayout.empty()) openRows.push_back({0.75 * climb + 0.25 * plan.curve + std::uniform_real_distribution<double>(-0.1, 0.1)(random), &plan});
        }
        deal(openMoves, kMovesPerPack[pack].data(), 5, &LevelPlan::moves);
        deal(openRows, kRowsPerPack[pack].data(), 9, &LevelPlan::rows);
    }
    // The largest board closes the last pack's hardest four-move level of eight rows.
    LevelPlan* largest = nullptr;
    for (int n = (rules::kPacks - 1) * rules::kPackSize + 1; n <= rules::kPacks * rules::kPackSize; ++n) {
        LevelPlan& plan = plans[n - 1];
        if (plan.moves == 4 && plan.rows == 8 && (!largest || plan.curve > largest->curve)) largest = &plan;
    }
    if (largest) largest->exactTiles = rules::kMaxTiles;
    for (LevelPlan& plan : plans) {
        if (!plan.fixedLayout.empty()) continue;
        plan.options = optionsFor(plan, (plan.number - 1) / rules::kPackSize, random);
        if (plan.exactTiles) plan.options.minRuns = 2, plan.options.maxRuns = 4;
    }
    // The first levels after the tutorial bring in one idea each: a cascade after an exchange,
    // a cascade after a slide, then a longer cascade.
    plans[6].options.moveKinds = {MoveKind::Exchange};
    plans[6].options.minRuns = 2, plans[6].options.maxRuns = 2;
    plans[7].options.moveKinds = {MoveKind::Slide};
    plans[7].options.minRuns = 2, plans[7].options.maxRuns = 2;
    plans[8].options.minRuns = 3, plans[8].options.maxRuns = 3;
    return plans;
}
