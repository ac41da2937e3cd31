// The catalogue check finds each kind of fault: per level on small fixtures, and across the
// committed catalogue with one thing changed.
#include <gtest/gtest.h>

#include <iterator>

#include "CatalogueCheck.h"
#include "core/LevelTables.h"

namespace {

// One small level and what the check should say about it. The help text and the fault are pointers
// so that nullptr can stand for "none", which differs from an empty help file.
struct LevelCase {
    const char* name;
    const char* layout;
    int moves;
    const char* help;  // nullptr: no help file
    const char* fault; // expected part of the fault, nullptr: none
};

class CatalogueLevelTest : public testing::TestWithParam<LevelCase> {};

// The level is examined as number 7, so each fault has to begin with "level 7: ". A fixture may
// break several rules at once; it is enough that one fault holds the expected words.
TEST_P(CatalogueLevelTest, ReportsFault) {
    const LevelCase& c = GetParam();
    CatalogueLevel level{c.layout, c.moves, c.help != nullptr, c.help ? c.help : ""};
    Solver solver(12);
    const LevelReport report = CatalogueCheck::examineLevel(7, level, solver);
    if (!c.fault) {
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(report.faults.empty()) << report.faults.front();
        return;
    }
    ASSERT_FALSE(report.faults.empty());
    bool found = false;
    for (const std::string& fault : report.faults) {
        found |= fault.find(c.fault) != std::string::npos;
        EXPECT_EQ(fault.rfind("level 7: ", 0), 0u) << fault;
    }
    EXPECT_TRUE(found) << report.faults.front();
}

// Layouts list rows from the bottom up, one digit per column, 0 for an empty cell; a help move is
// column, row, destination column, destination row. In "0404040", 1020 slides the tile in column 1
// to column 2 and 5040 the one in column 5 to column 4, which gives "0044400" and clears the board
// in two moves. That is why a limit of 3 is reported as too generous and a limit of 1 as
// unwinnable. In HelpMoveImpossible the second move starts in column 7, while columns end at 6.
INSTANTIATE_TEST_SUITE_P(Faults, CatalogueLevelTest, testing::Values(
    LevelCase{"Sound", "0404040", 2, "1020 5040\n", nullptr},
    LevelCase{"ShorterSolution", "0404040", 3, "102050403040", "can be won in 2 moves"},
    LevelCase{"Unwinnable", "0404040", 1, "1020", "cannot be won in 1 moves"},
    LevelCase{"HelpLeavesTiles", "0101100", 1, "1000", "leaves 3 tiles"},
    LevelCase{"HelpTooLong", "0101100", 1, "10201020", "holds 2 moves"},
    LevelCase{"HelpMoveImpossible", "0404040", 2, "10207040", "move 2 of its help file cannot be made"},
    LevelCase{"NoHelpFile", "0101100", 1, nullptr, "has no help file"},
    LevelCase{"ChainAtStart", "1110222/3330000", 1, "0001", "starts with a chain"},
    LevelCase{"FloatingTile", "0101100/0000001", 1, "1020", "rests on an empty cell"},
    LevelCase{"EmptyTopRow", "0101100/0000000", 1, "1020", "top layout row holds no tile"},
    LevelCase{"TooFewTiles", "0110000", 1, "0000", "holds 2 tiles"},
    // Level 7's label "Lv:7" covers the first column of the two top rows.
    LevelCase{"TileUnderLevelLabel", "1000000/2000000/1000000/2000000/1000000/2000000/1000000/2000000", 1, "0000",
              "its starting tile in row 7, column 0 lies under the level label"}),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// Builds the catalogue from the compiled tables without help files. levelLayouts counts from 0 but
// levelSteps from 1, so level n takes entries n - 1 and n; in catalogue.levels it stands at index
// n - 1.
LevelCatalogue compiledCatalogue() {
    LevelCatalogue catalogue;
    catalogue.tutorialCells.assign(std::begin(tutorialCells), std::end(tutorialCells));
    for (int n = 1; n <= kLevelCount; ++n) catalogue.levels.push_back({levelLayouts[n - 1], levelSteps[n], false, ""});
    return catalogue;
}

// Reports with the statistics of each level but no proof, enough for the catalogue-wide rules.
std::vector<LevelReport> quickReports(const LevelCatalogue& catalogue) {
    std::vector<LevelReport> reports;
    for (size_t i = 0; i < catalogue.levels.size(); ++i) {
        // A layout that does not parse counts as an empty board, so that there is still one report
        // per level.
        const FastBoard board = FastBoard::fromLayout(catalogue.levels[i].layout).value_or(FastBoard());
        // The integer division gives levels 1 to 120 the difficulty 1.0, levels 121 to 240 the
        // difficulty 2.0 and so on, so each pack is harder than the one before and the difficulty
        // rule is met unless a test changes it.
        reports.push_back({static_cast<int>(i) + 1, board.tileCount(), board.rowCount(), catalogue.levels[i].moves, std::nullopt, (i / 120) + 1.0, {}});
    }
    return reports;
}

// One change can break several rules, so the tests look for one expected text among the faults and
// do not compare the whole list.
bool mentions(const std::vector<std::string>& faults, const std::string& text) {
    for (const std::string& fault : faults) {
        if (fault.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(CatalogueWideRules, CommittedCatalogueHasNoFault) {
    const LevelCatalogue catalogue = compiledCatalogue();
    const std::vector<std::string> faults = CatalogueCheck::catalogueFaults(catalogue, quickReports(catalogue));
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// Each block starts from a fresh catalogue, so the changes do not add up. Indexes are one below
// the level numbers in the messages.
TEST(CatalogueWideRules, EachChangeIsCaught) {
    {
        LevelCatalogue catalogue = compiledCatalogue();
        catalogue.levels[40].layout = FastBoard::fromLayout(catalogue.levels[30].layout)->mirrored().layout();
        EXPECT_TRUE(mentions(CatalogueCheck::catalogueFaults(catalogue, quickReports(catalogue)), "level 41 repeats level 31 mirrored"));
    }
    {
        LevelCatalogue catalogue = compiledCatalogue();
        // Level 15 breaks two rules with this: the limit its place in the catalogue calls for, and
        // the number of levels with 3 moves, now one above 251.
        catalogue.levels[14].moves = 3;
        const std::vector<std::string> faults = CatalogueCheck::catalogueFaults(catalogue, quickReports(catalogue));
        EXPECT_TRUE(mentions(faults, "levels 15 should allow 2 moves"));
        EXPECT_TRUE(mentions(faults, "levels allow 3 moves, 251 should"));
    }
    {
        LevelCatalogue catalogue = compiledCatalogue();
        // No single slide lines up these three tiles, so level 3 cannot be won whichever move the
        // tutorial shows.
        catalogue.levels[2].layout = "0001001/0001000";
        EXPECT_TRUE(mentions(CatalogueCheck::catalogueFaults(catalogue, quickReports(catalogue)), "level 3 is not won by its tutorial move"));
    }
    {
        LevelCatalogue catalogue = compiledCatalogue();
        // The same pattern in another kind plays the same, but this level is fixed digit by digit.
        catalogue.levels[9].layout = "0505050";
        EXPECT_TRUE(mentions(CatalogueCheck::catalogueFaults(catalogue, quickReports(catalogue)), "level 10 should be \"0404040\""));
    }
    {
        LevelCatalogue catalogue = compiledCatalogue();
        std::vector<LevelReport> reports = quickReports(catalogue);
        // Indexes 240 to 359 are levels 241 to 360, the third pack; 0.5 puts its average below the
        // 2.0 of the second.
        for (int i = 240; i < 360; ++i) reports[i].difficulty = 0.5;
        EXPECT_TRUE(mentions(CatalogueCheck::catalogueFaults(catalogue, reports), "pack 3 is not harder on average than pack 2"));
    }
}

}  // namespace
