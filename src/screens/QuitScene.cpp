#include "screens/QuitScene.h"

#include "core/DesignArea.h"
#include "engine/base/RefPtr.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemImage.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "promo/Context.h"
#include "promo/LayerAds.h"

QuitScene* QuitScene::instance = nullptr;

namespace {

const char* const kCommonAtlas = "drennic_common_p.plist";
const char* const kCommonTexture = "drennic_common_p.pvr.ccz";
// The panel and the buttons are drawn at one and a half times their size.
constexpr float kPictureScale = 1.5f;
constexpr float kButtonGap = 70;
constexpr float kButtonsBelowMiddle = 180;
constexpr int kPopupZOrder = 2;
constexpr int kBannerZOrder = 1;
constexpr int kFeatureKind = 1;

// Stands `button` on the buttons' line at (x, y) by its point `anchor`; a missing button is passed over.
void standOnLine(engine::MenuItem* button, engine::Vec2 anchor, float x, float y) {
    if (!button) return;
    button->setAnchorPoint(anchor);
    button->setPosition(x, y);
    button->setScale(kPictureScale);
}

}  // namespace

QuitScene* QuitScene::getInstance() {
    if (instance) return instance;
    auto* popup = new QuitScene();
    instance = popup;
    if (!popup->init()) {
        delete popup;
        instance = nullptr;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void QuitScene::showPopup(engine::Node* parent) {
    parent->addChild(this, kPopupZOrder);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setAnchorPoint(engine::Vec2(0, 0));
    setPosition((win.width - getContentSize().width) / 2, (win.height - getContentSize().height) / 2);
    Context::getInstance()->isShowPopup = true;
}

void QuitScene::hidePopup() {
    removeAllChildrenWithCleanup(true);
    // The parent holds the popup's last reference: this destroys it, leaving the stage first.
    if (getParent()) removeFromParentAndCleanup(false);
    Context::getInstance()->isShowPopup = false;
}

void QuitScene::yesCallback(engine::Ref*) { engine::Director::getInstance()->end(); }

void QuitScene::noCallback(engine::Ref*) { hidePopup(); }

void QuitScene::tryCallback(engine::Ref*) { hidePopup(); }

QuitScene::~QuitScene() {
    // A popup built but never shown is freed without leaving the stage.
    if (instance == this) instance = nullptr;
}

void QuitScene::onExit() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kCommonAtlas);
    if (instance == this) instance = nullptr;
    engine::Layer::onExit();
}

bool QuitScene::init() {
    if (!engine::Layer::init()) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kCommonAtlas, kCommonTexture);
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    // A picture that does not load is left out: the popup still opens, closes and ends the game.
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("bg_quit.png")) {
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(0, 0);
        background->setScale(kPictureScale);
        addChild(background);
    }
    setContentSize(kDesignArea);

    const float buttonsY = win.height / 2 - kButtonsBelowMiddle;
    auto* cancel = engine::MenuItemImage::create("button_cancel.png", "button_cancel_on.png",
                                                 [this](engine::Ref* sender) { noCallback(sender); });
    auto* exit = engine::MenuItemImage::create("button_exit.png", "button_exit_on.png",
                                               [this](engine::Ref* sender) { yesCallback(sender); });
    auto* retry = engine::MenuItemImage::create("button_try.png", "button_try_on.png",
                                                [this](engine::Ref* sender) { tryCallback(sender); });
    standOnLine(cancel, engine::Vec2(0, 0), win.width / 2 + kButtonGap, buttonsY);
    standOnLine(exit, engine::Vec2(0.5f, 0), win.width / 2, buttonsY);
    standOnLine(retry, engine::Vec2(1, 0), win.width / 2 - kButtonGap, buttonsY);
    // A missing button is no child of the menu: the menu adds no null child.
    engine::Menu* menu = engine::Menu::create(cancel, exit, retry);
    menu->setAnchorPoint(engine::Vec2(0, 0));
    menu->setPosition(0, 0);
    addChild(menu);

    Context* context = Context::getInstance();
    if (!context->listAds.empty()) {
        context->advanceAds();
        if (LayerAds* banner = LayerAds::createAds(kFeatureKind, context->getCurrentAds())) {
            banner->setPosition((win.width - banner->getContentSize().width) / 2, win.height / 3 + 20);
            banner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            addChild(banner, kBannerZOrder);
        }
    }
    return true;
}
