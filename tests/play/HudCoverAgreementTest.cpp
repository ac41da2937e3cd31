// The HUD cover that the level generator and the catalogue check use, held against the real play
// screen: on every level each drawn part (the label, the buttons, the moves panel) lies inside its
// modelled box, every cell a drawn part overlaps counts as covered, and no starting tile of the
// catalogue lies under any of them.
#include "HudCover.h"
#include "PlayFixture.h"
#include "core/LevelTables.h"
#include "engine/menus/Menu.h"

namespace {

constexpr float kTileSize = 68;
// The label's width is a whole number of pixels at the content scale 1.5.
constexpr float kSlack = 0.01f;

HudCover::Box boxOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return {box.getMinX(), box.getMinY(), box.getMaxX(), box.getMaxY()};
}

bool contains(const HudCover::Box& outer, const HudCover::Box& inner) {
    return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack && inner.bottom >= outer.bottom - kSlack &&
           inner.top <= outer.top + kSlack;
}

class HudCoverAgreementTest : public PlayFixture {
protected:
    // The boxes of the HUD parts drawn on the screen of the level started last.
    std::vector<HudCover::Box> drawnParts() const {
        std::vector<HudCover::Box> parts = {boxOf(layer()->levelLabel), boxOf(layer()->movesPanel)};
        for (const engine::Node* button : layer()->hudMenu->getChildren()) parts.push_back(boxOf(button));
        return parts;
    }

    // The box of a tile resting in (row, col) on the screen.
    HudCover::Box drawnTile(int row, int col) const {
        const engine::Vec2 centre = layer()->positionOfItem(row, col);
        return {centre.x - kTileSize / 2, centre.y - kTileSize / 2, centre.x + kTileSize / 2, centre.y + kTileSize / 2};
    }
};

TEST_F(HudCoverAgreementTest, EveryCellTheDrawnHudOverlapsCountsAsCoveredOnEveryLevel) {
    ASSERT_TRUE(startLevel(7));
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        layer()->initMatrix(level);
        const std::vector<HudCover::Box> drawn = drawnParts();
        ASSERT_EQ(drawn.size(), 4u) << "the label, the moves panel and two buttons";
        const std::vector<HudCover::Part> modelled = HudCover::parts(level);
        for (const HudCover::Box& part : drawn) {
            bool inside = false;
            for (const HudCover::Part& model : modelled) inside |= contains(model.box, part);
            EXPECT_TRUE(inside) << "a drawn part at (" << part.left << ", " << part.bottom << ")-(" << part.right << ", " << part.top
                                << ") lies inside a modelled one";
        }
        for (int row = 0; row < 9; ++row) {
            for (int col = 0; col < 7; ++col) {
                bool underDrawnPart = false;
                for (const HudCover::Box& part : drawn) underDrawnPart |= part.overlaps(drawnTile(row, col));
                if (!underDrawnPart) continue;
                EXPECT_TRUE(HudCover::isCovered(level, row, col)) << "row " << row << ", column " << col;
                EXPECT_EQ(layer()->board[static_cast<size_t>(row * 7 + col)], nullptr)
                    << "a starting tile in row " << row << ", column " << col << " lies under the HUD";
            }
        }
    }
}

}  // namespace
