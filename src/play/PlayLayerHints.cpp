// Scripted hints: the help file of a level and the hand that replays it step by step.
#include <cstdio>

#include "core/LevelTables.h"
#include "core/MyUtils.h"
#include "engine/actions/Action.h"
#include "engine/base/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "play/PlayLayer.h"

// Shows the player a move by looping a hand from one cell to another. loadHelp fills helpMoves;
// update passes its first four numbers to runTutorial once the board has settled, and
// removeTutorial, called when a drag is accepted, hides the hand and drops that step.
// isRunningTutorial keeps update from starting a step that is already showing.
bool isRunningTutorial = false;
int tutorialRow1 = 0;
int tutorialCol1 = 0;
int tutorialRow2 = 0;
int tutorialCol2 = 0;

namespace {

constexpr int kDivisorOfTutorialCells = 7;

}  // namespace

void PlayLayer::loadHelp(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level/%d.txt", level);
    const auto data = engine::FileUtils::getInstance()->getDataFromFile(name);
    if (!data) return;
    // A byte gives at most one number, so the text "12" becomes 1 and 2, not twelve.
    for (uint8_t byte : *data) {
        const int digit = MyUtils::CharToInt(static_cast<char>(byte));
        if (digit >= 0) helpMoves.push_back(digit);
    }
}

void PlayLayer::runTutorial(int startCol, int startRow, int endCol, int endRow) {
    if (handSprite) {
        handSprite->setVisible(true);
        // The step before may have ended while the hand was faded out.
        handSprite->setOpacity(255);
        loopHand(positionOfItem(startRow, startCol), positionOfItem(endRow, endCol));
    }
    // Set even without a hand, as removeTutorial drops the step only while this is true.
    isRunningTutorial = true;
}

void PlayLayer::removeTutorial() {
    if (!isHelpOn || !isRunningTutorial) return;
    if (handSprite) {
        handSprite->stopAllActions();
        handSprite->setVisible(false);
    }
    if (helpMoves.size() >= kHintStepSize) helpMoves.erase(helpMoves.begin(), helpMoves.begin() + kHintStepSize);
    isRunningTutorial = false;
}

void PlayLayer::runLevelTutorial(int level) {
    // Two entries belong to a level: level 3 reads entries 4 and 5. A cell number is row * 7 +
    // column, so 23 means row 3, column 2.
    const int start = tutorialCells[2 * (level - 1)];
    const int destination = tutorialCells[2 * (level - 1) + 1];
    tutorialRow1 = start / kDivisorOfTutorialCells;
    tutorialCol1 = start % kDivisorOfTutorialCells;
    tutorialRow2 = destination / kDivisorOfTutorialCells;
    tutorialCol2 = destination % kDivisorOfTutorialCells;
    loopHand(positionOfItem(tutorialRow1, tutorialCol1), positionOfItem(tutorialRow2, tutorialCol2));
}

// One round lasts 1.7 seconds. The hand returns while faded out, so only the way forward is seen.
// handSprite must exist.
void PlayLayer::loopHand(const engine::Vec2& from, const engine::Vec2& to) {
    handSprite->setPosition(from);
    handSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(1.0f, to), engine::FadeOut::create(0.2f), engine::DelayTime::create(0.2f),
        engine::MoveTo::create(0.2f, from), engine::FadeIn::create(0.1f))));
}
