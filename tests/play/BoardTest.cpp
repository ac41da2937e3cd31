// A level number becomes a board: layout, tiles, cells, positions and the tiles under a point.
#include <algorithm>
#include <string>

#include "core/LevelTables.h"
#include "tests/play/PlayFixture.h"

namespace {

using engine::Vec2;

// Starts levels and hand-written layouts on the play layer and compares the resulting tiles with
// the layout text, the counters and screen coordinates. A cell's index is row * 7 + column, with
// row 0 at the bottom, and boardRows prints nine such rows joined by slashes. startLevel or
// startLayout must succeed before layer() is used, which is why the tests assert on its result.
// After a direct initMatrix the tiles still hang above their cells, so one frame has to run before
// positions are checked.
class BoardTest : public PlayFixture {};

TEST_F(BoardTest, LevelOneHasThreeTilesInTheBottomRowAndOneMove) {
    ASSERT_NE(startLevel(1), nullptr);
    // levelCells holds just the seven cells the layout names, while the board printed below has
    // all nine rows.
    EXPECT_EQ(layer()->levelCells, (std::vector<int32_t>{0, 1, 0, 1, 1, 0, 0}));
    EXPECT_EQ(boardRows(), "0101100/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000");
    EXPECT_EQ(layer()->numberTilesLeft, 3);
    EXPECT_EQ(layer()->numberMovesLeft, 1);
    EXPECT_EQ(layer()->currentLevel, 1);
    // Columns are 69 units apart from x = 33, so column 1 lies at 33 + 69 = 102, column 3 at 240
    // and column 4 at 309.
    const struct {
        int cell;
        Vec2 centre;
    } tiles[] = {{1, {102, 184}}, {3, {240, 184}}, {4, {309, 184}}};
    for (const auto& tile : tiles) {
        const SushiSprite* sushi = layer()->board[static_cast<size_t>(tile.cell)];
        // An assertion that ends the test is needed here, because the next lines dereference the
        // pointer.
        ASSERT_NE(sushi, nullptr) << tile.cell;
        EXPECT_EQ(sushi->getImgIndex(), 0);
        EXPECT_EQ(sushi->getPosition(), tile.centre) << tile.cell;
    }
    expectTilesInPlace();
}

// Tiles drop in from half a window above their cell and land on the first frame.
TEST_F(BoardTest, TilesStartAboveTheirCellAndLandAtOnce) {
    ASSERT_NE(startLevel(1), nullptr);
    // Level 2 is set up afresh and no frame runs before the first check, so the tile is still at
    // its starting height. Its layout 0001100/0001000 has a tile in column 3 of the bottom row,
    // which is cell 3.
    layer()->initMatrix(2);
    const SushiSprite* sushi = layer()->board[3];
    ASSERT_NE(sushi, nullptr);
    EXPECT_EQ(sushi->getPosition(), centre(0, 3) + Vec2(0, 400));
    driver().advanceFrames(1);
    EXPECT_EQ(sushi->getPosition(), centre(0, 3));
}

// Kinds 1 to 6 show tesk1 to tesk6; no other kind has a picture of its own, and a tile that is not
// made writes nothing but a tile's destruction line.
TEST_F(BoardTest, EachKindShowsItsOwnPicture) {
    const struct {
        int kind;
        const char* frame;  // nullptr: no tile is made
    } cases[] = {
        {1, "tesk1.png"}, {2, "tesk2.png"}, {3, "tesk3.png"}, {4, "tesk4.png"}, {5, "tesk5.png"}, {6, "tesk6.png"},
        {0, nullptr},     {-1, nullptr},    {19, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // The log is emptied for each kind, so the lines read below come from this one create
        // call.
        driver().log().clear();
        SushiSprite* sushi = SushiSprite::create(2, 5, c.kind);
        if (!c.frame) {
            EXPECT_EQ(sushi, nullptr);
            for (const std::string& line : driver().log().lines()) EXPECT_EQ(line, "DEALLCOED _____________SHUSHI");
            continue;
        }
        ASSERT_NE(sushi, nullptr);
        EXPECT_EQ(sushi->getSpriteFrame(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.frame));
        // Image indices count from 0 and kinds from 1, so kind 6 has index 5.
        EXPECT_EQ(sushi->getImgIndex(), c.kind - 1);
        EXPECT_EQ(sushi->getRow(), 2);
        EXPECT_EQ(sushi->getCol(), 5);
        EXPECT_FALSE(sushi->getIsNeedRemove());
        EXPECT_FALSE(sushi->getIgnoreCheck());
        EXPECT_EQ(sushi->getDisplayMode(), 0);
    }
}

TEST_F(BoardTest, CellCentresRepeatEvery69UnitsAndExtendBeyondTheBoard) {
    ASSERT_NE(startLevel(1), nullptr);
    // The centre is x = 33 + 69 * column and y = 184 + 69 * row: row 3, column 2 gives 171 and
    // 391. Column 8 is outside the seven columns and still gets 33 + 552 = 585, so the function
    // must not clamp or reject it.
    const struct {
        int row, col;
        Vec2 centre;
    } cases[] = {{0, 0, {33, 184}}, {8, 6, {447, 736}}, {0, 6, {447, 184}}, {8, 0, {33, 736}}, {3, 2, {171, 391}}, {0, 8, {585, 184}}};
    for (const auto& c : cases) EXPECT_EQ(layer()->positionOfItem(c.row, c.col), c.centre) << c.row << "," << c.col;
}

TEST_F(BoardTest, EveryCatalogueLevelStartsWithOneTilePerNonEmptyCellAndAnEmptyTopRow) {
    ASSERT_NE(startLevel(1), nullptr);
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // One layer is reused for the whole catalogue, so this also shows that nothing of the
        // previous level stays on the board.
        layer()->initMatrix(level);
        driver().advanceFrames(1);
        // The two tables are indexed differently: layouts start at 0, while levelSteps is read
        // with the level number itself.
        const std::string layout = levelLayouts[level - 1];
        // Counting the digits 1 to 6 skips both the empty cells and the slashes between rows.
        const int nonEmpty = static_cast<int>(std::count_if(layout.begin(), layout.end(), [](char c) { return c >= '1' && c <= '6'; }));
        EXPECT_EQ(layer()->numberTilesLeft, nonEmpty);
        EXPECT_EQ(layer()->numberMovesLeft, levelSteps[level]);
        // A row takes eight characters, seven digits and a slash, so the ninth row starts at 8 * 8
        // = 64.
        EXPECT_EQ(boardRows().substr(8 * 8), "0000000");
        expectTilesInPlace();
        // The first bad level ends the loop; otherwise a single fault could repeat its message for
        // hundreds of levels.
        if (::testing::Test::HasFailure()) return;
    }
}

// Rows above the layout's last segment are empty, and an empty layout is an empty board.
TEST_F(BoardTest, LayoutsFillTheBoardFromTheBottom) {
    // None of these layouts holds three equal tiles in a line, so no clearing can change the rows
    // before they are compared. The last one fills column 0 to the top row and shows that nine
    // rows fit.
    const struct {
        const char* layout;
        const char* rows;
        int tiles;
    } cases[] = {
        {"", "0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000/0000000", 0},
        {"0012100/0021200", "0012100/0021200/0000000/0000000/0000000/0000000/0000000/0000000/0000000", 6},
        {"4433660/4340300/0040300/0060000/0030000/0040000",
         "4433660/4340300/0040300/0060000/0030000/0040000/0000000/0000000/0000000", 15},
        {"1000000/2000000/1000000/2000000/1000000/2000000/1000000/2000000/1000000",
         "1000000/2000000/1000000/2000000/1000000/2000000/1000000/2000000/1000000", 9},
    };
    ASSERT_NE(startLevel(7), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        layer()->initMatrix(7, c.layout, 2);
        driver().advanceFrames(1);
        EXPECT_EQ(boardRows(), c.rows);
        EXPECT_EQ(layer()->numberTilesLeft, c.tiles);
        expectTilesInPlace();
    }
}

TEST_F(BoardTest, LoadLevelParsesTheLayoutWithoutCheckingIt) {
    ASSERT_NE(startLevel(6), nullptr);
    EXPECT_EQ(layer()->levelCells, (std::vector<int32_t>{0, 0, 0, 2, 2, 3, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    // Loading replaces the cells instead of appending: level 6 left three rows, 21 values, and
    // level 10 leaves seven.
    layer()->loadLevel(10);
    EXPECT_EQ(layer()->levelCells, (std::vector<int32_t>{0, 4, 0, 4, 0, 4, 0}));
}

// A damaged store can hold any level number; the screen plays the nearest catalogue level.
TEST_F(BoardTest, LevelNumbersOutsideTheCatalogueAreClampedWhereTheyEnter) {
    // Both ways in are tried with the same number, first startLevel and then initMatrix. The
    // expected move limit is looked up with the clamped number, because the asked one may lie
    // outside the table.
    const struct {
        int asked, played;
    } cases[] = {{0, 1}, {-40, 1}, {602, 601}, {100000, 601}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_NE(startLevel(c.asked), nullptr);
        EXPECT_EQ(layer()->currentLevel, c.played);
        EXPECT_EQ(layer()->levelLabel->getString(), "Lv:" + std::to_string(c.played));
        EXPECT_EQ(layer()->numberMovesLeft, levelSteps[c.played]);
        layer()->initMatrix(c.asked);
        EXPECT_EQ(layer()->currentLevel, c.played);
    }
}

TEST_F(BoardTest, ThePointPicksTheTileWhosePictureHoldsIt) {
    ASSERT_NE(startLayout("1200000/3000000", 1), nullptr);
    const SushiSprite* first = layer()->board[0];
    const SushiSprite* second = layer()->board[1];
    const SushiSprite* above = layer()->board[7];
    // A picture is 68 wide and reaches 34 to either side of its centre, edges included. The first
    // tile ends at x = 67 and the second begins at 102 - 34 = 68, so x = 67.5 belongs to neither.
    const struct {
        Vec2 point;
        const SushiSprite* picked;
        const char* why;
    } cases[] = {
        {centre(0, 0), first, "centre"},
        {{33 + 34, 184}, first, "right edge of the first tile"},
        {{33 + 34.5f, 184}, nullptr, "the gap between two tiles"},
        {{33 - 34, 184 - 34}, first, "bottom-left corner"},
        {centre(0, 1), second, "centre of the second tile"},
        {centre(1, 0), above, "a tile of the second row"},
        {centre(1, 1), nullptr, "an empty cell"},
        {{240, 100}, nullptr, "below the board"},
    };
    for (const auto& c : cases) EXPECT_EQ(layer()->sushiOfPoint(c.point), c.picked) << c.why;
}

// Tiles placed edge to edge share an edge: the lower cell index wins it.
TEST_F(BoardTest, ASharedEdgeBelongsToTheTileWithTheLowerCellIndex) {
    ASSERT_NE(startLayout("1200000/3000000", 1), nullptr);
    SushiSprite* first = layer()->board[0];
    SushiSprite* second = layer()->board[1];
    SushiSprite* above = layer()->board[7];
    // Moved to 68 units from the first tile, the second has its left edge where the first has its
    // right, at +34. The point there lies in both pictures, and cell 0 must win over cell 1, as it
    // must over cell 7 in the upward case.
    second->setPosition(first->getPosition() + Vec2(68, 0));
    EXPECT_EQ(layer()->sushiOfPoint(first->getPosition() + Vec2(34, 0)), first);
    above->setPosition(first->getPosition() + Vec2(0, 68));
    EXPECT_EQ(layer()->sushiOfPoint(first->getPosition() + Vec2(0, 34)), first);
}

// The hit area is the picture's own size, not the drawn 68 x 68.
TEST_F(BoardTest, TheHitAreaIsThePictureBeforeScaling) {
    ASSERT_NE(startLayout("1000000", 1), nullptr);
    SushiSprite* sushi = layer()->board[0];
    // With a size of 100 x 40 the hit area reaches 50 sideways and 20 up. The point at 49 is
    // outside a 68 x 68 square but hits, and the one at 21 is inside that square but misses.
    sushi->setContentSize(engine::Size(100, 40));
    EXPECT_EQ(layer()->sushiOfPoint(centre(0, 0) + Vec2(49, 0)), sushi);
    EXPECT_EQ(layer()->sushiOfPoint(centre(0, 0) + Vec2(0, 21)), nullptr);
}

TEST_F(BoardTest, ARestartFreesEveryTileOfTheOldBoard) {
    ASSERT_NE(startLevel(601), nullptr);
    driver().advanceFrames(1);
    // Clearing the log after the first frame leaves out lines written while level 601 was set up,
    // so the 15 counted below are its own tiles, 6 + 4 + 2 + 1 + 1 + 1 by row.
    driver().log().clear();
    layer()->initMatrix(1);
    driver().advanceFrames(1);
    EXPECT_EQ(driver().log().count("DEALLCOED _____________SHUSHI"), 15);
    EXPECT_EQ(layer()->boardNode->getChildrenCount(), 3u + 1u) << "three tiles and the hand";
}

}  // namespace
