// Chain clearing: which tiles a pass removes, how their removal looks and how it is counted.
#include <string>
#include <vector>

#include "engine/particles/ParticleSystemQuad.h"
#include "engine/sprites/Sprite.h"
#include "tests/play/PlayFixture.h"

namespace {

using engine::Vec2;

// Sets up boards that already hold runs, lets frames pass and checks which tiles go, what is shown
// and heard meanwhile, and when the counters change. Tests of the final state use startLayout and
// settle; tests of timing call initMatrix and then advance a known number of frames, because the
// first frame already starts the clearing. Sounds are read from the driver's audio record, which
// is cleared beforehand where earlier plays could be counted too. The effects helper finds the
// rings and star bursts among the play layer's children.
class ChainsTest : public PlayFixture {
protected:
    // The children of the play layer itself that are of type T and lie at depth z.
    template <typename T>
    std::vector<T*> effects(int z) {
        // The type alone is not enough to pick out an effect, so the depth must match as well: the
        // tests ask for rings at 10 and bursts at 20. The result keeps the order of the children.
        std::vector<T*> found;
        for (engine::Node* child : layer()->getChildren())
            if (auto* effect = dynamic_cast<T*>(child); effect && child->getLocalZOrder() == z) found.push_back(effect);
        return found;
    }
};

// Chains present at the start are cleared by the first pass, so each layout shows one clearing.
TEST_F(ChainsTest, EveryTileOfARunOfThreeOrMoreGoesAndNothingElse) {
    // A tile that lies in two runs counts once: the L has two runs of three that share a corner,
    // so five go, not six. In the last row the three 1s go, the two 2s above them drop beside the
    // third, and 0222000 clears in a second pass, which makes six.
    const struct {
        const char* name;
        const char* layout;
        const char* rows;  // the bottom three rows at rest
        int removed;
    } cases[] = {
        {"a pair stays", "1100000", "1100000/0000000/0000000", 0},
        {"three in a row go", "1110000", "0000000/0000000/0000000", 3},
        {"four in a row go whole", "1111000", "0000000/0000000/0000000", 4},
        {"seven in a row go whole", "3333333", "0000000/0000000/0000000", 7},
        {"an empty cell breaks the run", "1101100", "1101100/0000000/0000000", 0},
        {"another kind breaks the run", "1121100", "1121100/0000000/0000000", 0},
        {"three in a column go", "2000000/1000000/1000000/1000000", "2000000/0000000/0000000", 3},
        {"four in a column go whole", "1000000/1000000/1000000/1000000", "0000000/0000000/0000000", 4},
        {"an L of five goes whole", "1110000/1000000/1000000", "0000000/0000000/0000000", 5},
        {"a T of five goes whole", "1110000/0100000/0100000", "0000000/0000000/0000000", 5},
        {"a plus of five goes whole", "2120000/1110000/0100000", "2020000/0000000/0000000", 5},
        {"two chains go in one pass", "1112220", "0000000/0000000/0000000", 6},
        {"a run goes and a pair of its kind stays", "1110110", "0000110/0000000/0000000", 3},
        {"the tiles above a run fall into its place", "1114000/2340000/5600000", "2344000/5600000/0000000", 3},
        {"a fall that completes a run clears it too", "1112000/0220000", "0000000/0000000/0000000", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver().audio().clear();
        ASSERT_NE(startLayout(c.layout, 1), nullptr);
        // The count is taken before any clearing has ended, so the difference after settle is the
        // number of tiles removed.
        const int tiles = layer()->numberTilesLeft;
        settle();
        // Three rows of seven digits and the two slashes between them make 23 characters.
        EXPECT_EQ(boardRows().substr(0, 23), c.rows);
        EXPECT_EQ(layer()->numberTilesLeft, tiles - c.removed);
        EXPECT_EQ(plays("break.mp3"), c.removed);
        expectTilesInPlace();
    }
}

TEST_F(ChainsTest, ARemovalCountsItsTilesOnlyWhenTheirAnimationsHaveEnded) {
    ASSERT_NE(startLevel(7), nullptr);
    layer()->initMatrix(7, "1112000", 1);
    // The pointers are kept to show later that the very same tiles still occupy their cells while
    // they shrink.
    const std::vector<SushiSprite*> run = {layer()->board[0], layer()->board[1], layer()->board[2]};
    driver().audio().clear();
    driver().advanceFrames(1);
    EXPECT_EQ(plays("break.mp3"), 3) << "one break sound per tile, all in the pass's frame";
    // 0.3 s of shrinking and a 0.05 s pause: the tiles keep their cells for 21 frames.
    driver().advanceFrames(20);
    EXPECT_EQ(layer()->numberTilesLeft, 4);
    for (int cell = 0; cell < 3; ++cell) EXPECT_EQ(layer()->board[static_cast<size_t>(cell)], run[static_cast<size_t>(cell)]);
    // The next frame ends the removal, and the count drops from 4 to 1 in a single step, not tile
    // by tile.
    driver().advanceFrames(1);
    EXPECT_EQ(layer()->numberTilesLeft, 1);
    EXPECT_EQ(boardRows().substr(0, 7), "0002000");
    EXPECT_EQ(layer()->boardNode->getChildrenCount(), 2u) << "the remaining tile and the hand";
}

TEST_F(ChainsTest, EachRemovedTileShowsARingAndAStarBurstAtItsPlace) {
    ASSERT_NE(startLevel(7), nullptr);
    // The run stands upright in column 3, so the index of a ring or burst is also the row it must
    // lie in.
    layer()->initMatrix(7, "0001000/0001000/0001000", 1);
    driver().advanceFrames(1);
    const std::vector<engine::Sprite*> rings = effects<engine::Sprite>(10);
    const std::vector<engine::ParticleSystemQuad*> bursts = effects<engine::ParticleSystemQuad>(20);
    ASSERT_EQ(rings.size(), 3u);
    ASSERT_EQ(bursts.size(), 3u);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rings[static_cast<size_t>(row)]->getPosition(), centre(row, 3));
        EXPECT_EQ(rings[static_cast<size_t>(row)]->getScale(), 0.0f);
        EXPECT_EQ(bursts[static_cast<size_t>(row)]->getPosition(), centre(row, 3));
        EXPECT_EQ(bursts[static_cast<size_t>(row)]->getScale(), 0.3f);
        EXPECT_FALSE(bursts[static_cast<size_t>(row)]->isBlendAdditive());
        EXPECT_TRUE(bursts[static_cast<size_t>(row)]->isAutoRemoveOnFinish());
    }
    // 18 frames are 0.3 s, the growing time, and the 3 frames after them are the 0.05 s pause. The
    // rings are therefore read at full size just before they go.
    driver().advanceFrames(18);
    EXPECT_FLOAT_EQ(rings[0]->getScale(), 1.0f) << "the ring has grown to full size in 0.3 s";
    driver().advanceFrames(3);
    // The children are searched afresh here, because the pointers in rings must not be used once
    // the rings have been removed.
    EXPECT_TRUE(effects<engine::Sprite>(10).empty()) << "the rings go with their tiles";
    driver().advanceFrames(120);
    EXPECT_TRUE(effects<engine::ParticleSystemQuad>(20).empty()) << "the bursts remove themselves";
}

TEST_F(ChainsTest, WithSoundOffTilesGoSilently) {
    // Sound has to be off before the layout starts, since its run is cleared by the first pass.
    // The tile count of 0 below proves that a clearing really took place in silence.
    StageManager::setSoundPlay(false);
    ASSERT_NE(startLayout("1110000", 1), nullptr);
    settle();
    EXPECT_EQ(layer()->numberTilesLeft, 0);
    EXPECT_EQ(plays("break.mp3"), 0);
}

// The walks list the tile first, then its neighbours nearest first, left or down before right or up.
TEST_F(ChainsTest, RunsAreWalkedFromTheTileOutwardsAndStopAtIgnoredTiles) {
    ASSERT_NE(startLevel(7), nullptr);
    // No frame runs in this test, so the runs stay on the board while they are walked. getColChain
    // goes along a row from column to column, and getRowChain goes up and down a column.
    layer()->initMatrix(7, "0111120/0100000/0100000/0300000", 1);
    const std::vector<SushiSprite*>& cells = layer()->board;
    const auto at = [&](int row, int col) { return cells[static_cast<size_t>(row * 7 + col)]; };
    std::vector<SushiSprite*> chain;
    layer()->getColChain(cells, at(0, 2), chain);
    // From column 2 the walk goes left to column 1 and stops at the empty cell, then right to
    // columns 3 and 4 and stops at the 2.
    EXPECT_EQ(chain, (std::vector<SushiSprite*>{at(0, 2), at(0, 1), at(0, 3), at(0, 4)}));
    chain.clear();
    layer()->getRowChain(cells, at(1, 1), chain);
    EXPECT_EQ(chain, (std::vector<SushiSprite*>{at(1, 1), at(0, 1), at(2, 1)}));
    // Ignoring the tile in column 3 also cuts off column 4, although that tile has the same kind,
    // because a walk cannot step over an ignored tile.
    at(0, 3)->setIgnoreCheck(true);
    chain.clear();
    layer()->getColChain(cells, at(0, 2), chain);
    EXPECT_EQ(chain, (std::vector<SushiSprite*>{at(0, 2), at(0, 1)}));
    layer()->markRemove(at(0, 3));
    EXPECT_FALSE(at(0, 3)->getIsNeedRemove()) << "an ignored tile is never marked";
}

TEST_F(ChainsTest, APassWithoutAChainTouchesNothing) {
    ASSERT_NE(startLayout("1212120/2121210", 1), nullptr);
    const std::string rows = boardRows();
    driver().audio().clear();
    // A removal takes about 21 frames, so 30 are enough for a wrongly started one to show in the
    // rows.
    driver().advanceFrames(30);
    EXPECT_EQ(boardRows(), rows);
    EXPECT_EQ(plays("break.mp3"), 0);
    EXPECT_TRUE(layer()->isBoardAtRest());
    expectTilesInPlace();
}

}  // namespace
