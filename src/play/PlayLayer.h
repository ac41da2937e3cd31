// The play screen: one level at a time on a 7 x 9 board, with its heads-up display and popups.
//
// The class is split by concern: the board half in PlayLayerBoard, PlayLayerMoves,
// PlayLayerChains, PlayLayerTick and PlayLayerHints; the screen half in PlayLayer,
// PlayLayerEndGame and PlayLayerDaily.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Menu;
class Scene;
class Sprite;
}  // namespace engine

class SushiSprite;

class PlayLayer : public engine::Layer {
public:
    // A new scene holding a play screen on which `level` (clamped into 1..601) has been started;
    // nullptr when the screen's setup fails.
    static engine::Scene* createScene(int level);

    // The board's tiles and lists go with the layer's children.
    ~PlayLayer() override;
    // Removes every child with clean-up and frees the board and the level and help lists.
    void onExit() override;
    // The per-frame tick: waits for tile animations, then runs gravity, the chain pass, the hint
    // replay and the end-of-level check.
    void update(float dt) override;
    // Builds the screen's furniture and the empty board; true on success.
    bool init() override;
    // Picks the tile under the finger; claims the touch only while touches are accepted and no
    // other finger holds a picked tile.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Turns a drag of the finger that picked the tile into a neighbouring cell into a move.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // Re-arms dragging once the finger that picked the tile, or any finger when none holds one, is lifted.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // A cancelled finger no longer holds its tile; dragging stays off until a later finger is lifted.
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // The back key leaves the screen through backCallback.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // --- Board -------------------------------------------------------------------------------
    // Starts `level` (clamped into 1..601) on a fresh board: HUD, tiles, moves, help and hand.
    void initMatrix(int level);
    // Starts the screen of `level` with `layout` and `moveLimit` in place of the catalogue's;
    // for tools and tests that play boards outside the catalogue.
    void initMatrix(int level, const std::string& layout, int moveLimit);
    // Clears the previous level: counters, flags, hint replay, popup, tiles and moves counter.
    void reset();
    // Fills levelCells with the parsed layout of `level`.
    void loadLevel(int level);
    // Puts a tile of `kind` into (row, col), dropping in from above; kind < 1 empties the cell.
    void createAndDropSushi(int row, int col, int kind);
    // The centre of a cell in design units.
    engine::Vec2 positionOfItem(int row, int col) const;
    // The first tile, in cell order, whose unscaled picture around its position holds `point`.
    SushiSprite* sushiOfPoint(const engine::Vec2& point) const;

    // --- Moves -------------------------------------------------------------------------------
    // Exchanges pickedTile and targetTile (nothing moves when either is missing).
    void swapSushi();
    // Slides pickedTile one cell left or right into an empty cell.
    void moveSushi(bool toLeft);

    // --- Chains ------------------------------------------------------------------------------
    // Appends the horizontal run of equal tiles through `sushi`: itself, leftwards, rightwards.
    void getColChain(const std::vector<SushiSprite*>& cells, SushiSprite* sushi, std::vector<SushiSprite*>& chain) const;
    // Appends the vertical run of equal tiles through `sushi`: itself, downwards, upwards.
    void getRowChain(const std::vector<SushiSprite*>& cells, SushiSprite* sushi, std::vector<SushiSprite*>& chain) const;
    // Marks a tile for removal unless it is marked or ignored already.
    void markRemove(SushiSprite* sushi);
    // Marks every tile in a run of three or more and starts their removal.
    void checkAndRemoveChain();
    // Starts the removal of every marked tile.
    void removeSushi();
    // The removal effect of one tile: sound, shrinking, ring and particles.
    void explodeSushi(SushiSprite* sushi);
    // End of a tile's shrinking: takes it off the board and counts it.
    void actionEndCallback(engine::Node* node);

    // --- Gravity -----------------------------------------------------------------------------
    // Lets every tile fall into the gaps below it.
    void fillVacancies();

    // --- Hints -------------------------------------------------------------------------------
    // Appends the digits of the help file "level/<level>.txt" to helpMoves.
    void loadHelp(int level);
    // Shows one hint step: the hand moves from the start cell to the destination, looping.
    void runTutorial(int startCol, int startRow, int endCol, int endRow);
    // Ends the hint step being shown and drops it from helpMoves.
    void removeTutorial();

    // --- HUD ---------------------------------------------------------------------------------
    // Puts a fresh moves-left number showing `count` on the moves panel.
    void createNumberLeft(int count);
    // Counts one move off the number shown, down to 0.
    void removeStepLeft();
    // The hint button: restarts the level with a hint replay, or asks for an interstitial.
    void helpCallback(engine::Ref* sender);

    // --- End of level and daily reward -------------------------------------------------------
    // Opens the end-of-level popup for a won or lost level.
    void showEndGame(bool won);
    // The popup's "Next" button.
    void nextCallback(engine::Ref* sender);
    // The popup's "Retry" button.
    void replayCallback(engine::Ref* sender);
    // The popup's "Level" button.
    void returnCallback(engine::Ref* sender);
    // The HUD's back button, also run by the back key and by returnCallback.
    void backCallback(engine::Ref* sender);
    // Opens the daily-reward popup for the day held in numDaily.
    void showDailyReward();
    // The daily-reward popup's close button: grants the day's hints.
    void closeDailyCallback(engine::Ref* sender);

    // --- For tools and tests -----------------------------------------------------------------
    // True when no tile animates, no gravity or chain pass is pending and touches are accepted.
    bool isBoardAtRest() const;
    // The board as nine rows of seven kinds (0 for an empty cell), bottom row first, '/' between.
    std::string boardRows() const;

    // The screen's state. Written only by the screen itself; tools and tests read it.
    engine::Node* boardNode = nullptr;
    std::vector<SushiSprite*> board;  // cell = row * boardWidth + col; the tiles belong to boardNode
    int32_t boardWidth = 0;
    int32_t boardHeight = 0;
    int32_t numberTilesLeft = 0;
    int32_t numberMovesLeft = 0;
    bool isGameOver = false;
    engine::Label* levelLabel = nullptr;
    engine::Label* hintLabel = nullptr;
    engine::Label* movesLabel = nullptr;
    std::vector<int32_t> levelCells;
    std::vector<int32_t> helpMoves;
    engine::Sprite* movesPanel = nullptr;
    int32_t currentLevel = 0;
    float boardOriginX = 0;
    float boardOriginY = 0;
    bool isTouchEnabled = true;
    bool isTouchReleased = true;
    bool isPopupShown = false;
    SushiSprite* pickedTile = nullptr;
    SushiSprite* targetTile = nullptr;
    // The id of the finger whose touch picked a tile and is still down, or kNoTouch.
    int pickingTouchId = kNoTouch;
    engine::Sprite* handSprite = nullptr;
    bool isHelpOn = false;
    bool isAnimating = true;
    bool isNeedFill = false;
    int movesShown = 0;
    engine::Menu* hudMenu = nullptr;
    engine::Layer* endLayer = nullptr;
    engine::Layer* dailyLayer = nullptr;
    int32_t hintCount = 0;

    static constexpr int kNoTouch = -1;

private:
    // Drawn size of a tile; cells repeat every kTileSize + 1 units.
    static constexpr int kTileSize = 68;
    // Levels 1 to this one show the tutorial hand and take no hints.
    static constexpr int kLastTutorialLevel = 6;
    // Values of helpMoves that make one hint step.
    static constexpr size_t kHintStepSize = 4;

    // Steps of initMatrix from the layout on.
    void startLevel(int level, const std::string& layout, int moveLimit);
    // Fills levelCells with the cells of a layout string.
    void loadLayout(const std::string& layout);
    // True when some tile on the board still runs an animation.
    bool anyTileAnimating() const;
    // Appends the tiles next to `sushi` that match it, walking by (rowStep, colStep) from it until
    // an empty cell, another kind, an ignored tile or the board's edge.
    void appendRun(const std::vector<SushiSprite*>& cells, const SushiSprite* sushi, int rowStep, int colStep,
                   std::vector<SushiSprite*>& chain) const;
    // Starts the looping demonstration of the tutorial move of `level` (1 to 6).
    void runLevelTutorial(int level);
    // Places the hand at `from` and loops it to `to` and back, fading.
    void loopHand(const engine::Vec2& from, const engine::Vec2& to);
    // Sets the hint count's text: the count, or nothing at 0 hints.
    void refreshHintLabel();
    // Adds the day's reward (numDaily, at most four) to the stored hints and shows the count.
    void grantDailyReward();

    // True from a chain pass that found nothing until the board next changes.
    bool isBoardSettled = false;
    // The runs of the chain pass, kept so that an idle frame allocates nothing.
    std::vector<SushiSprite*> horizontalRun;
    std::vector<SushiSprite*> verticalRun;
};

// The grace timer of the end-of-level check, in seconds; 0.5 at every level start.
extern float delaTime;
// True while a hint step is being shown.
extern bool isRunningTutorial;
// Start and destination cell of the tutorial move of levels 1 to 6.
extern int tutorialRow1;
extern int tutorialCol1;
extern int tutorialRow2;
extern int tutorialCol2;
// The daily-reward day worked out by the last play-screen setup; 0 for none.
extern int numDaily;
// End-of-level popups opened for won and for lost levels since the process started.
extern int numberPlayWin;
extern int numberPlayFail;
