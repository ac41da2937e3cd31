/*
 * Lets the player pick a level by dragging pages of numbers sideways. Set-up takes the window
 * size, adds the fixed pictures, then has CreateMenu lay the numbers out on one wide menu node and
 * place that node so that the wanted page fills the window. A drag moves the node directly; the
 * release works out the nearest page from the node's position, slides it there and moves the
 * marker dot. A tap on an open number or the back button replaces the scene. Leaving strips the
 * layer of its children, so each visit needs a newly created one.
 */
#include "screens/LevelLayer.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "host/NativeUtils.h"
#include "play/PlayLayer.h"
#include "screens/LevelMenuLayer.h"
#include "settings/StageManager.h"
#include "ui/CustomMenuSprite.h"

engine::Vec2 m_beginPos;

namespace {

// LevelMenuLayer.cpp holds its own copy of this number and passes first levels worked out from it,
// so the two must change together.
constexpr int kLevelsPerPack = 120;
constexpr int kColumns = 4;
constexpr int kRows = 4;
constexpr int kLevelsPerPage = kColumns * kRows;
// 120 numbers at 16 a page take 7.5 pages, rounded up to 8; the last page holds 8 numbers. A
// change to the pack or the grid needs a new count here.
constexpr int kPageCount = 8;
constexpr int kShelfCount = 4;
// The numbers fill the middle 80 % of the window on each page.
constexpr float kGridShare = 0.8f;
constexpr float kSnapSeconds = 0.2f;
constexpr float kDotRowY = 50;
constexpr float kBackButtonMargin = 20;
constexpr float kNumberFontSize = 32;
const engine::Color4B kNumberColor(255, 255, 255, 255);
const engine::Color4B kNumberOutline(163, 90, 10, 255);
constexpr int kNumberOutlineWidth = 2;

// The x of dot `slot` (1 for the first page): worked out in double, then narrowed.
float dotX(float winWidth, int slot) { return static_cast<float>(0.27 * winWidth + 25 * slot); }

// The centre of number `index` (0..119) within the sliding menu.
engine::Vec2 cellPosition(int index, const engine::Size& win) {
    // The grid is centred in the window, and each page lies one window width further right. In a
    // 1000 by 1000 window a cell is 200 by 200; index 21 is page 1, column 1, row 1, so x = 200 +
    // 100 + 500 - 400 + 1000 = 1400 and y = 500 - 200 - 100 + 400 = 600.
    const float cellWidth = kGridShare * win.width / kColumns;
    const float cellHeight = kGridShare * win.height / kRows;
    const int page = index / kLevelsPerPage;
    // The page need not be taken off first, as it is for the row, because a page is made of whole
    // rows.
    const int column = index % kColumns;
    const int row = (index % kLevelsPerPage) / kColumns;
    const float x = column * cellWidth + cellWidth / 2 + win.width / 2 - kGridShare * win.width / 2 + page * win.width;
    const float y = win.height / 2 - row * cellHeight - cellHeight / 2 + kGridShare * win.height / 2;
    return {x, y};
}

}  // namespace

LevelLayer::~LevelLayer() { engine::log("DEALLOCED _____________ LEVLEL LAYER"); }

void LevelLayer::onEnter() {
    engine::Layer::onEnter();
    NativeUtils::hideAd();
}

void LevelLayer::onEnterTransitionDidFinish() { engine::Layer::onEnterTransitionDidFinish(); }

void LevelLayer::onExit() {
    // levelMenu is itself a child of the layer, so it is emptied while the layer still holds it.
    // Nothing builds the children again on entry, and the pointers kept to them must not be used
    // after this.
    levelMenu->removeAllChildrenWithCleanup(true);
    removeAllChildrenWithCleanup(true);
    engine::Layer::onExit();
}

void LevelLayer::onExitTransitionDidStart() { engine::Layer::onExitTransitionDidStart(); }

bool LevelLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    m_beginPos = touch->getLocation();
    return true;
}

// The stored point is replaced on each move, so the menu shifts by the step since the last event,
// not by the whole drag. No limit is applied here: the pages can be pulled past either end, and
// the release brings them back.
void LevelLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 location = touch->getLocation();
    levelMenu->setPosition(levelMenu->getPositionX() + (location.x - m_beginPos.x), levelMenu->getPositionY());
    m_beginPos = location;
}

void LevelLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    const int pageWidth = static_cast<int>(winSize.width);
    // The menu rests at x = 0 on the first page and at minus this distance on the last: -4480 in a
    // window 640 wide.
    const int lastPageOffset = (kPageCount - 1) * pageWidth;
    const int x = static_cast<int>(levelMenu->getPositionX());
    int target;
    if (x > 0) {
        target = 0;
    } else if (x < -lastPageOffset) {
        target = -lastPageOffset;
    } else {
        // With pages 640 wide, x = -900 is 260 into page 1 with 380 left, so the target is -640; x
        // = -1000 is 360 in with 280 left, so the target is -1280.
        const int distance = std::abs(x);
        const int intoPage = distance % pageWidth;
        // Exactly half a page goes back; more than half goes on to the next page.
        target = intoPage > pageWidth - intoPage ? -(distance + pageWidth - intoPage) : -(distance - intoPage);
    }
    // The page index and the marker dot change at once, while the menu is still sliding.
    pageIndex = std::abs(target) / pageWidth;
    levelMenu->runAction(
        engine::MoveTo::create(kSnapSeconds, engine::Vec2(static_cast<float>(target), levelMenu->getPositionY())));
    currentDot->setPosition(dotX(winSize.width, pageIndex + 1), kDotRowY);
}

void LevelLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    // BackClicked ignores its argument, so the key can pass null.
    if (key == engine::KeyCode::BACK) BackClicked(nullptr);
}

engine::Scene* LevelLayer::createScene(int level, bool fromPack) {
    return engine::Scene::createWith(createLevel(level, fromPack));
}

LevelLayer* LevelLayer::createLevel(int level, bool fromPack) {
    auto* layer = new LevelLayer();
    // A layer whose set-up fails has not been autoreleased yet, so it is deleted directly; its
    // destructor still logs.
    if (!layer->initWithLevel(level, fromPack)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LevelLayer::initWithLevel(int level, bool fromPack) {
    if (!engine::Layer::init()) return false;
    setKeyboardEnabled(true);
    // CreateMenu and the touch release read this copy, so it must be set before either runs.
    winSize = engine::Director::getInstance()->getWinSize();
    const float width = winSize.width;
    const float height = winSize.height;

    engine::Sprite* background = engine::Sprite::create("bg_home.jpg");
    if (!background) return false;
    background->setAnchorPoint(engine::Vec2(0, 0));
    background->setPosition(0, 0);
    addChild(background);

    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_select.png");
    if (!title) return false;
    title->setPosition(width / 2, height - title->getContentSize().height / 2);
    addChild(title);

    for (int i = 0; i < kShelfCount; ++i) {
        engine::Sprite* shelf = engine::Sprite::createWithSpriteFrameName("bg_number_2.png");
        if (!shelf) return false;
        // Shelf centres lie at 0.15, 0.35, 0.55 and 0.75 of the height and the number rows at 0.2,
        // 0.4, 0.6 and 0.8, so each shelf is 0.05 below its row. Change these shares together with
        // cellPosition.
        shelf->setPosition(width / 2, static_cast<float>(0.15 * height + i * 0.2 * height));
        addChild(shelf);
    }

    if (!CreateMenu(level, fromPack)) return false;

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A drag of the pages is the screen's one press, like a tap on a number: a second finger does neither.
    listener->setSinglePress(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool LevelLayer::CreateMenu(int level, bool fromPack) {
    const int highestLevel = StageManager::getCurentLevel();
    const float width = winSize.width;
    const float height = winSize.height;
    int firstLevel = level;
    pageIndex = 0;
    // Level 150 gives first level 149 / 120 * 120 + 1 = 121 and page 149 % 120 / 16 = 1. Taking 1
    // off first keeps a pack's last level in its own pack: 120 gives first level 1 and page 7.
    if (!fromPack) {
        firstLevel = (level - 1) / kLevelsPerPack * kLevelsPerPack + 1;
        pageIndex = (level - 1) % kLevelsPerPack / kLevelsPerPage;
    }

    levelMenu = engine::Menu::create();
    levelMenu->setPosition(0, 0);
    addChild(levelMenu);
    // A menu of its own keeps the back button still while levelMenu slides.
    backMenu = engine::Menu::create();
    backMenu->setPosition(0, 0);
    addChild(backMenu);

    CustomMenuSprite* back = CustomMenuSprite::create(engine::Sprite::createWithSpriteFrameName("button_back.png"),
                                                      [this](engine::Ref* sender) { BackClicked(sender); });
    if (!back) return false;
    back->setAnchorPoint(engine::Vec2(0, 0));
    back->setPosition(kBackButtonMargin, height - back->getContentSize().height - kBackButtonMargin);
    backMenu->addChild(back);

    for (int i = 0; i < kLevelsPerPack; ++i) {
        const int number = firstLevel + i;
        const bool open = number <= highestLevel;
        CustomMenuSprite* button = CustomMenuSprite::create(
            engine::Sprite::createWithSpriteFrameName(open ? "bg_number.png" : "bg_number_disable.png"),
            [this](engine::Ref* sender) { onItemClicked(sender); });
        if (!button) return false;
        // onItemClicked reads the level to start back from this tag.
        button->setTag(number);
        button->setPosition(cellPosition(i, winSize));
        engine::Label* caption =
            engine::Label::createWithTTF(std::to_string(number), "Cookies.ttf", kNumberFontSize, engine::Size::ZERO,
                                         engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
        caption->setTextColor(kNumberColor);
        caption->enableOutline(kNumberOutline, kNumberOutlineWidth);
        caption->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(caption);
        levelMenu->addChild(button);
        // onItemClicked does not compare the level with the highest one again; disabling the
        // button is what keeps a locked number shut.
        if (!open) button->setEnabled(false);
    }
    // Cancels the page offset that cellPosition adds: page 1 lies one window width to the right,
    // so the menu starts one width to the left.
    levelMenu->setPosition(-pageIndex * width, 0);

    for (int i = 0; i < kPageCount; ++i) {
        engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName("dot_2.png");
        if (!dot) return false;
        // The dots belong to the layer, not to levelMenu, so they stay put during a drag. dotX
        // counts from 1, hence the added 1.
        dot->setPosition(dotX(width, i + 1), kDotRowY);
        addChild(dot);
    }
    currentDot = engine::Sprite::createWithSpriteFrameName("dot_1.png");
    if (!currentDot) return false;
    currentDot->setPosition(dotX(width, pageIndex + 1), kDotRowY);
    addChild(currentDot);
    return true;
}

void LevelLayer::onItemClicked(engine::Ref* button) {
    const int level = static_cast<engine::Node*>(button)->getTag();
    engine::Director::getInstance()->replaceScene(PlayLayer::createScene(level));
}

void LevelLayer::BackClicked(engine::Ref*) {
    // Building the pack screen also asks the host for the ad that onEnter hid.
    engine::Director::getInstance()->replaceScene(LevelMenuLayer::createScene());
}
