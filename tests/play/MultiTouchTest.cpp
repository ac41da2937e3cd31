// Two fingers on the board: only the finger that picked a tile plays, and no tile that left the
// board stays within reach.
#include <algorithm>
#include <functional>
#include <string>

#include "engine/menus/Menu.h"
#include "tests/play/PlayFixture.h"

namespace {

using engine::Vec2;

constexpr int kFirst = 0;
constexpr int kSecond = 1;

// Row 0: 1 1 2 1 (moving the right 1 left clears the three 1s); row 1: 3 4 above them.
constexpr const char* kRowOfOnes = "1121000/3400000";
// Column 0 holds 1 1 2 1 under row 0's 2 2: moving the 2 up clears the 1s, and the 2 that falls
// into the bottom row clears with the two beside it.
constexpr const char* kCascade = "1220003/1000000/2000000/1000000";

// The nine rows of a board given by its lower rows.
std::string board(const std::string& lowerRows) {
    std::string rows = lowerRows;
    for (size_t count = std::count(rows.begin(), rows.end(), '/') + 1; count < 9; ++count) rows += "/0000000";
    return rows;
}

class MultiTouchTest : public PlayFixture {
protected:
    void down(int finger, int row, int col) { driver().touchDown(centre(row, col), finger); }
    void move(int finger, int row, int col) { driver().touchMove(centre(row, col), finger); }
    void up(int finger, int row, int col) { driver().touchUp(centre(row, col), finger); }
    // Down on one cell, across to the next and up there, with no other finger in between.
    void swipe(int finger, int row, int col, int toRow, int toCol) {
        down(finger, row, col);
        move(finger, toRow, toCol);
        up(finger, toRow, toCol);
    }
    void tapHintButton(int finger) {
        engine::Node* hint = layer()->hudMenu->getChildren().front();
        const engine::Size size = hint->getContentSize();
        driver().tap(hint->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)), finger);
    }

    // Neither the picked nor the target tile may be a tile that is no longer on the board.
    void expectNoReferenceOffTheBoard() {
        for (SushiSprite* tile : {layer()->pickedTile, layer()->targetTile})
            EXPECT_TRUE(!tile || std::count(layer()->board.begin(), layer()->board.end(), tile) == 1)
                << "a tile that left the board is still within reach";
    }
};

TEST_F(MultiTouchTest, OnlyTheFingerThatPickedATilePlays) {
    const struct {
        const char* name;
        const char* layout;  // empty for catalogue level 10
        int moves;
        std::function<void()> play;
        int movesLeft;
        std::string rows;
    } cases[] = {
        {"a finger resting on an empty cell while the other moves",
         kRowOfOnes, 2,
         [this] {
             down(kFirst, 4, 4);
             swipe(kSecond, 0, 3, 0, 2);
             settle();
             expectNoReferenceOffTheBoard();
             move(kFirst, 1, 0);
             move(kFirst, 0, 0);
             up(kFirst, 0, 0);
         },
         1, board("3402000")},
        {"a finger resting on a tile while the other tries to move",
         kRowOfOnes, 2,
         [this] {
             down(kFirst, 1, 0);
             swipe(kSecond, 0, 3, 0, 2);
             settle();
             move(kFirst, 1, 1);
             up(kFirst, 1, 1);
         },
         1, board("1121000/4300000")},
        {"the second finger lifts first",
         kRowOfOnes, 2,
         [this] {
             down(kFirst, 0, 0);
             move(kFirst, 0, 1);
             settle();
             down(kSecond, 1, 0);
             up(kSecond, 1, 0);
             move(kFirst, 1, 1);
             move(kFirst, 1, 2);
             up(kFirst, 1, 2);
         },
         1, board(kRowOfOnes)},
        {"both fingers on tiles, the second moving first",
         kRowOfOnes, 2,
         [this] {
             down(kFirst, 0, 3);
             down(kSecond, 1, 0);
             move(kSecond, 1, 1);
             move(kFirst, 0, 2);
             up(kFirst, 0, 2);
             up(kSecond, 1, 1);
         },
         1, board("3402000")},
        {"the finger rests while the tile it moved is removed",
         kRowOfOnes, 2,
         [this] {
             down(kFirst, 0, 3);
             move(kFirst, 0, 2);
             settle();
             expectNoReferenceOffTheBoard();
             move(kFirst, 0, 1);
             swipe(kSecond, 0, 0, 0, 1);
             up(kFirst, 0, 1);
             settle();
             // Dragging is armed again for a new touch.
             swipe(kSecond, 0, 0, 0, 1);
         },
         0, board("4302000")},
        {"the level restarts under a resting finger",
         "", 2,
         [this] {
             down(kFirst, 0, 1);
             tapHintButton(kSecond);
             expectNoReferenceOffTheBoard();
             settle();
             move(kFirst, 0, 2);
             up(kFirst, 0, 2);
         },
         2, board("0404040")},
        {"a second finger lands during a cascade",
         kCascade, 2,
         [this] {
             down(kFirst, 2, 0);
             move(kFirst, 3, 0);
             driver().advanceFrames(10);
             down(kSecond, 0, 6);
             move(kSecond, 0, 5);
             settle();
             expectNoReferenceOffTheBoard();
             up(kFirst, 3, 0);
             move(kSecond, 0, 4);
             up(kSecond, 0, 4);
         },
         1, board("0000003")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(*c.layout ? startLayout(c.layout, c.moves) : startLevel(10), nullptr);
        settle();
        c.play();
        if (!layer()->isGameOver) settle();
        EXPECT_EQ(layer()->numberMovesLeft, c.movesLeft);
        EXPECT_EQ(boardRows(), c.rows);
        expectNoReferenceOffTheBoard();
        expectTilesInPlace();
    }
}

}  // namespace
