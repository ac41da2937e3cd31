/*
 * Shows the level packs as pages of a page view, one button to a page, and opens the grid of the
 * pack tapped. Set-up reads the player's highest level once and fixes each page by it: an open
 * pack shows its number, a closed one a lock. When a page turns, the page view calls back to the
 * layer, which records the page and moves the marker along the fixed row of dots. Leaving removes
 * the children, so each visit builds a new layer.
 */
#include "screens/LevelMenuLayer.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Layout.h"
#include "host/NativeUtils.h"
#include "screens/LevelLayer.h"
#include "screens/MainScene.h"
#include "settings/StageManager.h"
#include "ui/CustomMenuSprite.h"

// Counts from 0 and outlives the layer, but init sets it from the new page view, so a reopened
// screen does not resume the page last seen.
int currentPage = 0;

namespace {

// Sets the number of pages and of dots together. The packs use level_pack1.png to level_pack5.png,
// so one more pack needs its own picture.
constexpr int kPackCount = 5;
constexpr int kLevelsPerPack = 120;
constexpr float kDotRowY = 150;
constexpr float kBackButtonMargin = 20;
constexpr float kLockScale = 3.5f;
constexpr float kLockRaise = 20;
constexpr float kPackNumberFontSize = 100;

// The x of the dot of page `page`: worked out in double, then narrowed.
float dotX(float winWidth, int page) { return static_cast<float>(winWidth * 0.37 + 25 * page); }

}  // namespace

LevelMenuLayer::~LevelMenuLayer() { engine::log("DEALLOCE ________________ LEVLE MENU LAYER"); }

void LevelMenuLayer::onExit() {
    removeAllChildrenWithCleanup(true);
    engine::Layer::onExit();
}

bool LevelMenuLayer::init() {
    if (!engine::Layer::init()) return false;
    setKeyboardEnabled(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const int highestLevel = StageManager::getCurentLevel();

    auto* pageView = engine::ui::PageView::create();
    pageView->setTouchEnabled(true);
    pageView->setContentSize(win);
    pageView->removeAllPages();
    pageView->setBackGroundImage("bg_home.jpg");

    for (int pack = 1; pack <= kPackCount; ++pack) {
        auto* page = engine::ui::Layout::create();
        page->setContentSize(win);
        const engine::Size pageSize = page->getContentSize();

        auto* button = engine::ui::Button::create("level_pack" + std::to_string(pack) + ".png");
        if (!button) return false;
        button->setPosition(pageSize.width / 2, pageSize.height / 2);
        button->setTouchEnabled(true);
        // Pack 3 starts at 120 * 2 + 1 = 241. LevelLayer uses this number as it stands, without
        // rounding it to a pack, because the listener passes true for fromPack.
        const int firstLevel = kLevelsPerPack * (pack - 1) + 1;
        const bool open = highestLevel >= kLevelsPerPack * (pack - 1);
        // Both values are captured by copy, since they are locals of one turn of the loop and the
        // listener outlives it. A closed pack still receives touches and drops them here; an open
        // one acts on the release alone.
        button->addTouchEventListener([open, firstLevel](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type != engine::ui::Widget::TouchEventType::ENDED || !open) return;
            engine::Director::getInstance()->replaceScene(LevelLayer::createScene(firstLevel, true));
        });
        const engine::Size buttonSize = button->getContentSize();
        if (!open) {
            engine::Sprite* lock = engine::Sprite::create("locked.png");
            if (!lock) return false;
            lock->setScale(kLockScale);
            // Placed in the button's own space, like the number in the other branch, so it travels
            // with the button when the page is turned.
            lock->setPosition(buttonSize.width / 2, buttonSize.height / 2 + kLockRaise);
            button->addChild(lock);
        } else {
            engine::Label* number =
                engine::Label::createWithTTF(std::to_string(pack), "Cookies.ttf", kPackNumberFontSize, engine::Size::ZERO,
                                             engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
            number->setPosition(buttonSize.width / 2, buttonSize.height / 2);
            button->addChild(number);
        }
        page->addChild(button);
        pageView->addPage(page);
    }
    pageView->addEventListener(
        [this](engine::Ref* sender, engine::ui::PageView::EventType event) { pageviewCallBack(sender, event); });
    addChild(pageView);

    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_game_select.png");
    if (!title) return false;
    // Anchored at the middle of its top edge, so it hangs from the top of the window whatever the
    // picture's height.
    title->setAnchorPoint(engine::Vec2(0.5f, 1));
    title->setPosition(win.width / 2, win.height);
    addChild(title);

    CustomMenuSprite* back = CustomMenuSprite::create(engine::Sprite::createWithSpriteFrameName("button_back.png"),
                                                      [this](engine::Ref* sender) { BackClicked(sender); });
    if (!back) return false;
    back->setAnchorPoint(engine::Vec2(0, 0));
    // The anchor is the lower left corner, so the button's own height comes off too: in a window
    // 960 high, a button 80 high gets y = 860 and its top edge is 20 below the window's.
    back->setPosition(kBackButtonMargin, win.height - back->getContentSize().height - kBackButtonMargin);
    engine::Menu* backMenu = engine::Menu::create(back);
    backMenu->setAnchorPoint(engine::Vec2(0, 0));
    backMenu->setPosition(0, 0);
    addChild(backMenu);

    for (int i = 0; i < kPackCount; ++i) {
        engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName("dot_2.png");
        if (!dot) return false;
        // This dotX counts pages from 0, unlike the one in LevelLayer.cpp, which counts from 1. In
        // a window 640 wide the dots run from 236.8 to 336.8.
        dot->setPosition(dotX(win.width, i), kDotRowY);
        addChild(dot);
    }
    // The page view opens on the first pack, so the marker starts on the first dot.
    currentPage = pageView->getCurrentPageIndex();
    currentDot = engine::Sprite::createWithSpriteFrameName("dot_1.png");
    if (!currentDot) return false;
    currentDot->setPosition(dotX(win.width, currentPage), kDotRowY);
    addChild(currentDot);

    // Comes after the last picture check, so a set-up that fails shows no ad. It runs while the
    // layer is being built, not on entry; LevelLayer hides the ad when it is entered.
    NativeUtils::showAd();
    return true;
}

void LevelMenuLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK) BackClicked(nullptr);
}

engine::Scene* LevelMenuLayer::createScene() {
    return engine::Scene::createWith(create());
}

LevelMenuLayer* LevelMenuLayer::create() {
    auto* layer = new LevelMenuLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void LevelMenuLayer::pageviewCallBack(engine::Ref* sender, engine::ui::PageView::EventType event) {
    if (event != engine::ui::PageView::EventType::TURNING) return;
    // The cast relies on init registering this callback on the page view and on nothing else.
    currentPage = static_cast<engine::ui::PageView*>(sender)->getCurrentPageIndex();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    currentDot->setPosition(dotX(win.width, currentPage), kDotRowY);
}

void LevelMenuLayer::BackClicked(engine::Ref*) {
    engine::Director::getInstance()->replaceScene(MainScene::scene());
}
