/*
 * Plays the game by producing touch events from what is on screen. Each call of nextGesture sorts
 * the scene's first child into a phase, lets that phase's dwell time pass, then builds a tap on a
 * menu item or, on the board, a drag read from the level's help file. The screen, phase and waited
 * time kept between calls decide when a gesture is due; the cached help digits and the moves left
 * decide which drag comes next.
 */
#include "launch/Autoplayer.h"

#include <cstdio>

#include "core/LevelTables.h"
#include "core/MyUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/PageView.h"
#include "play/PlayLayer.h"
#include "screens/LevelLayer.h"
#include "screens/LevelMenuLayer.h"
#include "screens/MainScene.h"

namespace {

// One move is four single digits: start column, start row, destination column, destination row.
constexpr size_t kDigitsPerMove = 4;

using Gesture = std::vector<engine::InputEvent>;

engine::InputEvent touch(engine::InputEvent::Type type, engine::Vec2 location) {
    engine::InputEvent event;
    event.type = type;
    event.touchId = Autoplayer::kTouchId;
    event.location = location;
    return event;
}

// The centre of `node`'s content in design units.
engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Began and ended share one point, so the touch never moves; a null node gives an empty gesture,
// which lets callers pass a failed lookup straight in.
Gesture tap(const engine::Node* node) {
    if (!node) return {};
    const engine::Vec2 point = centreOf(*node);
    return {touch(engine::InputEvent::Type::TouchBegan, point), touch(engine::InputEvent::Type::TouchEnded, point)};
}

// The first child of `parent` that is a `Kind`, or nullptr.
template <typename Kind>
Kind* firstChildOf(const engine::Node* parent) {
    for (engine::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<Kind*>(child)) return found;
    return nullptr;
}

engine::Node* firstItemOf(const engine::Node* parent) {
    const engine::Menu* menu = firstChildOf<engine::Menu>(parent);
    return menu && menu->getChildrenCount() > 0 ? menu->getChildren().front() : nullptr;
}

engine::Node* lastItemOf(const engine::Node* parent) {
    const engine::Menu* menu = firstChildOf<engine::Menu>(parent);
    return menu && menu->getChildrenCount() > 0 ? menu->getChildren().back() : nullptr;
}

// The pack button on the page in front.
engine::Node* frontPackButton(const LevelMenuLayer& packs) {
    const engine::ui::PageView* pages = firstChildOf<engine::ui::PageView>(&packs);
    if (!pages || pages->getPages().empty()) return nullptr;
    // The index is used unchecked, so the empty test above has to come first.
    const engine::ui::Layout* page = pages->getPages()[static_cast<size_t>(pages->getCurrentPageIndex())];
    return page->getChildrenCount() > 0 ? page->getChildren().front() : nullptr;
}

// The open number with the highest level among those on the page in front.
engine::Node* highestOpenNumber(const LevelLayer& grid) {
    const float width = engine::Director::getInstance()->getWinSize().width;
    engine::Node* best = nullptr;
    for (engine::Node* child : grid.getLevelMenu()->getChildren()) {
        const auto* number = dynamic_cast<engine::MenuItem*>(child);
        if (!number || !number->isEnabled()) continue;
        const float x = centreOf(*number).x;
        // Centres are in world space, so this drops numbers lying to the left or right of the
        // visible screen.
        if (x < 0 || x > width) continue;
        if (!best || number->getTag() > best->getTag()) best = child;
    }
    return best;
}

}  // namespace

std::vector<engine::InputEvent> Autoplayer::nextGesture(engine::Scene* scene, float dt) {
    engine::Node* screen = scene && scene->getChildrenCount() > 0 ? scene->getChildren().front() : nullptr;
    bool ready = true;
    const Phase phase = phaseOf(screen, ready);
    // The dwell counts only unbroken time in one state: a new screen, a new phase or a moving
    // board sets it back to zero, and this call's dt is not counted.
    if (screen != screen_ || phase != phase_ || !ready) {
        screen_ = screen;
        phase_ = phase;
        waited_ = 0;
        return {};
    }
    waited_ += dt;
    if (waited_ < dwellOf(phase)) return {};
    // An empty gesture leaves the waited time as it is, so the next call tries again at once
    // instead of after a further dwell.
    Gesture gesture = gestureFor(screen, phase);
    // A gesture that did not take is tried again after another dwell.
    if (!gesture.empty()) waited_ = 0;
    return gesture;
}

std::vector<engine::InputEvent> Autoplayer::drag(const PlayLayer& layer, int col, int row, int destCol, int destRow) {
    const engine::Vec2 from = layer.positionOfItem(row, col);
    const engine::Vec2 to = layer.positionOfItem(destRow, destCol);
    // A drag starting under a visible HUD button is given up, as the touch would land on the
    // button's area. Bounding boxes are in the menu's own space, hence the conversion; the
    // destination is not tested.
    if (layer.hudMenu->isVisible()) {
        const engine::Vec2 inMenu = layer.hudMenu->convertToNodeSpace(from);
        for (const engine::Node* button : layer.hudMenu->getChildren())
            if (button->getBoundingBox().containsPoint(inMenu)) return {};
    }
    return {touch(engine::InputEvent::Type::TouchBegan, from), touch(engine::InputEvent::Type::TouchMoved, to),
            touch(engine::InputEvent::Type::TouchEnded, to)};
}

std::vector<int> Autoplayer::readHelp(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level/%d.txt", level);
    // Bytes that are not digits are skipped, so "12,34" yields 1, 2, 3, 4. A file that cannot be
    // read yields an empty list, and then no drag is made.
    std::vector<int> digits;
    if (const auto data = engine::FileUtils::getInstance()->getDataFromFile(name))
        for (uint8_t byte : *data)
            if (const int digit = MyUtils::CharToInt(static_cast<char>(byte)); digit >= 0) digits.push_back(digit);
    return digits;
}

// Only a board can be reported as not ready. A null screen fails every cast and ends as Other,
// which has no gesture.
Autoplayer::Phase Autoplayer::phaseOf(const engine::Node* screen, bool& ready) {
    ready = true;
    if (dynamic_cast<const MainScene*>(screen)) return Phase::Home;
    if (dynamic_cast<const LevelMenuLayer*>(screen)) return Phase::Packs;
    if (dynamic_cast<const LevelLayer*>(screen)) return Phase::Grid;
    const auto* play = dynamic_cast<const PlayLayer*>(screen);
    if (!play) return Phase::Other;
    // The order matters: while the daily popup is shown it is answered first, even if the
    // game-over flag is set too.
    if (play->isPopupShown) return Phase::DailyPopup;
    if (play->isGameOver) return Phase::EndPopup;
    ready = play->isBoardAtRest();
    return Phase::Board;
}

float Autoplayer::dwellOf(Phase phase) {
    switch (phase) {
        case Phase::Board: return kBoardDwell;
        case Phase::EndPopup: return kEndPopupDwell;
        default: return kScreenDwell;
    }
}

std::vector<engine::InputEvent> Autoplayer::gestureFor(engine::Node* screen, Phase phase) {
    switch (phase) {
        case Phase::Home: return tap(firstItemOf(screen));
        case Phase::Packs: return tap(frontPackButton(*static_cast<LevelMenuLayer*>(screen)));
        case Phase::Grid: return tap(highestOpenNumber(*static_cast<LevelLayer*>(screen)));
        case Phase::Board: return boardGesture(*static_cast<PlayLayer*>(screen));
        case Phase::DailyPopup: return tap(firstItemOf(static_cast<PlayLayer*>(screen)->dailyLayer));
        case Phase::EndPopup: return tap(lastItemOf(static_cast<PlayLayer*>(screen)->endLayer));
        case Phase::Other: break;
    }
    return {};
}

std::vector<engine::InputEvent> Autoplayer::boardGesture(const PlayLayer& layer) {
    if (layer.currentLevel < 1 || layer.currentLevel > kLevelCount) return {};
    // The digits are read again only when the level number changes, so replaying the same level
    // uses the cached list.
    if (layer.currentLevel != helpLevel_) {
        helpLevel_ = layer.currentLevel;
        help_ = readHelp(helpLevel_);
    }
    // The position in the help list follows from the moves left, not from a counter, so a drag
    // that cost no move is repeated. With a limit of 10 and 7 left, 3 moves are made and the next
    // one starts at digit 12.
    const int movesMade = levelSteps[layer.currentLevel] - layer.numberMovesLeft;
    const size_t first = static_cast<size_t>(movesMade) * kDigitsPerMove;
    // The negative test guards against the wrapped value the cast above would give. A move needs
    // all four digits: starting at 12, the list must hold at least 16.
    if (movesMade < 0 || layer.numberMovesLeft <= 0 || first + kDigitsPerMove > help_.size()) return {};
    return drag(layer, help_[first], help_[first + 1], help_[first + 2], help_[first + 3]);
}
