// The play screen around the board: scene, furniture, heads-up display and the hint button.
#include "play/PlayLayer.h"

#include <cstdio>

#include "core/DesignArea.h"
#include "core/MyUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "host/NativeUtils.h"
#include "play/PlayLabel.h"
#include "settings/StageManager.h"
#include "sound/SoundManager.h"
#include "ui/CustomMenuSprite.h"

// The day in the run of daily visits, as the latest init() got it from getHintPlus(): 0 when the
// day had already been checked. It is a global, so it outlives the layer.
int numDaily = 0;

namespace {

// The board's origin is worked out for the design width, whatever the window.
constexpr int kDesignWidth = static_cast<int>(kDesignArea.width);
constexpr int kLevelLabelDepth = 10;
// The daily reward is offered with 0 to 19 hints in hand; from 20 on it is not.
constexpr int kMostHintsForDailyReward = 19;

std::string number(int value) {
    // The longest int, -2147483648, needs 11 characters and the closing zero, so 16 bytes are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

}  // namespace

// The level goes to initMatrix and not to init(), which builds only what all levels share.
// helpCallback uses the same initMatrix to start the current level over.
engine::Scene* PlayLayer::createScene(int level) {
    PlayLayer* layer = engine::createAutoreleased<PlayLayer>();
    if (layer) layer->initMatrix(level);
    return engine::Scene::createWith(layer);
}

PlayLayer::~PlayLayer() = default;

// Removing the children can destroy the tiles, so the bare pointers to them and the board array
// are cleared right after, before the base class runs. The furniture that init() added goes as
// well.
void PlayLayer::onExit() {
    removeAllChildrenWithCleanup(true);
    pickedTile = nullptr;
    targetTile = nullptr;
    board = {};
    levelCells = {};
    helpMoves = {};
    engine::Layer::onExit();
}

bool PlayLayer::init() {
    if (!engine::Layer::init()) return false;
    setKeyboardEnabled(true);
    const engine::Size window = engine::Director::getInstance()->getWinSize();

    engine::Sprite* background = engine::Sprite::create("bg_play.jpg");
    if (!background) return false;
    background->setAnchorPoint(engine::Vec2::ZERO);
    background->setPosition(0, 0);
    addChild(background, -1);

    boardNode = engine::Node::create();
    addChild(boardNode);

    // Read before the hint label is filled and before the daily check at the end, as both depend
    // on it.
    hintCount = StageManager::getCurentHint();

    levelLabel = PlayLabel::create("LV:00", 32);
    if (!levelLabel) return false;
    levelLabel->setAnchorPoint(engine::Vec2::ZERO);
    levelLabel->setPosition(0, window.height - 130);
    addChild(levelLabel, kLevelLabelDepth);

    auto* backButton = CustomMenuSprite::create(engine::Sprite::createWithSpriteFrameName("button_back.png"),
                                                [this](engine::Ref* sender) { backCallback(sender); });
    auto* hintButton = CustomMenuSprite::create(engine::Sprite::createWithSpriteFrameName("button_hint.png"),
                                                [this](engine::Ref* sender) { helpCallback(sender); });
    if (!backButton || !hintButton) return false;
    const engine::Size backSize = backButton->getContentSize();
    backButton->setAnchorPoint(engine::Vec2::ZERO);
    backButton->setPosition(20, window.height - backSize.height - 8);
    // The hint button is placed by the back button's size, mirrored at the right edge.
    hintButton->setAnchorPoint(engine::Vec2::ZERO);
    hintButton->setPosition(window.width - backSize.width - 20, window.height - backSize.height - 8);

    hintLabel = PlayLabel::create("", 20);
    if (!hintLabel) return false;
    hintLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // The label is a child of the button, so this position counts from the button's own corner and
    // the number moves along with the button.
    hintLabel->setPosition(hintButton->getContentSize().width - 10, 20);
    hintButton->addChild(hintLabel);
    if (hintCount > 0) hintLabel->setString(number(hintCount));

    hudMenu = engine::Menu::create(hintButton, backButton);
    hudMenu->setPosition(0, 0);
    addChild(hudMenu);

    movesPanel = engine::Sprite::createWithSpriteFrameName("move.png");
    if (!movesPanel) return false;
    movesPanel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    movesPanel->setPosition(window.width / 2, window.height - movesPanel->getContentSize().height / 2);
    addChild(movesPanel);

    boardWidth = 7;
    boardHeight = 9;
    levelCells.clear();
    helpMoves.clear();
    // Centres the board: seven tiles with a gap of one unit between neighbours take 7 * kTileSize
    // + 6 units, and half of what is left of the 480 goes on each side.
    boardOriginX = static_cast<float>((kDesignWidth - kTileSize * boardWidth - (boardWidth - 1)) / 2);
    boardOriginY = 150.0f;
    // Seven columns by nine rows give 63 slots, each null until a tile is put there.
    board.assign(static_cast<size_t>(boardWidth * boardHeight), nullptr);

    endLayer = engine::Layer::create();
    endLayer->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    endLayer->setPosition(window.width / 2, window.height / 2);
    addChild(endLayer);
    dailyLayer = engine::Layer::create();
    dailyLayer->setContentSize(engine::Size(375, 270));
    dailyLayer->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    dailyLayer->setPosition(window.width / 2, window.height / 2);
    addChild(dailyLayer);
    // Both popup layers are hidden before the daily check below, which may bring up the reward;
    // hiding them later could undo that.
    endLayer->setVisible(false);
    dailyLayer->setVisible(false);

    scheduleUpdate();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // The callbacks hold a bare pointer to this layer, so the listener must not outlive it; it is
    // registered for this node.
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) { onTouchCancelled(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // This call stores today's date, so it counts as the day's check even if no popup follows. A
    // player with 20 hints on day 3 sees none, and opening the screen again that day yields 0,
    // whatever the hint count is by then.
    numDaily = MyUtils::getHintPlus();
    if (numDaily > 0 && hintCount <= kMostHintsForDailyReward) showDailyReward();
    return true;
}

// Needs the panel from init() and must come before removeStepLeft(), which rewrites the label made
// here. Each call adds a new label to the panel and makes movesLabel point to it.
void PlayLayer::createNumberLeft(int count) {
    movesShown = count;
    movesLabel = PlayLabel::create(number(count), 50);
    const engine::Size panel = movesPanel->getContentSize();
    movesLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    movesLabel->setPosition(panel.width / 2, panel.height / 2 - 10);
    movesPanel->addChild(movesLabel);
}

void PlayLayer::removeStepLeft() {
    // The count stops at 0, so a surplus call changes nothing and the label never shows a negative
    // number.
    if (movesShown <= 0) return;
    --movesShown;
    movesLabel->setString(number(movesShown));
}

void PlayLayer::helpCallback(engine::Ref*) {
    // Tutorial levels take no hint, and while help is on a second press is ignored, so one
    // playthrough cannot be charged twice.
    if (currentLevel <= kLastTutorialLevel || isHelpOn) return;
    SoundManager::playEffectIfOn("click.mp3");
    if (hintCount >= 1) {
        // The level starts over first, and the flag is set after that, so help is on whatever the
        // restart does to it. The new count is saved at once: with 3 hints, 2 are stored before
        // the player makes a move.
        initMatrix(currentLevel);
        isHelpOn = true;
        --hintCount;
        StageManager::saveCurentHint(hintCount);
    } else {
        // With no hints left the press only asks for a full-screen ad; the level goes on as it was
        // and the count stays the same.
        NativeUtils::showInterstitialAd();
    }
    refreshHintLabel();
}

// A count of 0 shows as an empty label, the same as init() leaves it.
void PlayLayer::refreshHintLabel() { hintLabel->setString(hintCount > 0 ? number(hintCount) : ""); }
