#include "screens/MainScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/menus/Menu.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "host/NativeUtils.h"
#include "play/PlayLayer.h"
#include "promo/Context.h"
#include "promo/LayerAds.h"
#include "screens/LevelMenuLayer.h"
#include "screens/QuitScene.h"
#include "settings/StageManager.h"
#include "sound/SoundManager.h"
#include "ui/CustomMenuSprite.h"

namespace {

const char* const kClick = "click.mp3";
const char* const kBackground = "bg_home.jpg";
const char* const kTitle = "title_tesk.png";
const char* const kEffects[] = {"click.mp3", "move.mp3", "lose.mp3", "win.mp3", "break.mp3"};
constexpr float kTitleScale = 1.5f;
// The banner hangs this far over the top edge, from the top-left corner down.
constexpr float kBannerOverTop = 10;
// The title hangs this far below the banner's box, so that no banner picture covers it; the
// buttons follow it down.
constexpr float kTitleBelowBanner = 10;
constexpr float kButtonRowGap = 30;
constexpr float kSideButtonOffset = 120;
constexpr int kMenuZOrder = 1;
constexpr int kBannerZOrder = 1;
constexpr int kHomeKind = 0;
const char* const kAlertTitle = "Zorvanta";
const char* const kMissingPicturesMessage = "The game's pictures are missing or damaged. Please reinstall the game.";

// A push button on the atlas frame `frame`; nullptr when the frame is missing.
CustomMenuSprite* makeButton(const char* frame, const engine::MenuItem::Callback& callback) {
    // The null check comes before CustomMenuSprite::create, so a button is never built on a
    // missing picture.
    engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(frame);
    return image ? CustomMenuSprite::create(image, callback) : nullptr;
}

// Hangs `item` by its top centre at (x, y); a missing item is passed over.
void hang(engine::MenuItem* item, float x, float y) {
    if (!item) return;
    item->setAnchorPoint(engine::Vec2(0.5f, 1));
    item->setPosition(x, y);
}

// The height `node` takes at `scale`; a missing node takes none.
float heightAt(const engine::Node* node, float scale) { return node ? node->getContentSize().height * scale : 0; }

}  // namespace

engine::Scene* MainScene::scene() {
    return engine::Scene::createWith(MainScene::create());
}

MainScene* MainScene::create() { return engine::createAutoreleased<MainScene>(); }

void MainScene::decodePicturesAhead() { engine::TextureCache::getInstance()->decodeAhead({kBackground, kTitle}); }

bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    setKeyboardEnabled(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    // A picture that does not load is left out, and the rest of the screen still works.
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(0, 0);
        addChild(background);
    }
    const float bannerBottom = win.height + kBannerOverTop - LayerAds::kHomeHeight;
    const float titleTop = bannerBottom - kTitleBelowBanner;
    engine::Sprite* title = engine::Sprite::create(kTitle);
    if (title) {
        title->setAnchorPoint(engine::Vec2(0.5f, 1));
        title->setScale(kTitleScale);
        title->setPosition(win.width / 2, titleTop);
        addChild(title);
    }

    CustomMenuSprite* play = makeButton("btn_play.png", [this](engine::Ref* sender) { playCallback(sender); });
    if (!play) {
        // Without the main atlas there is no way into the game: say so and end, rather than show a
        // screen the player cannot leave.
        engine::log("home screen: the main atlas is missing or damaged; the game ends");
        engine::showMessageBox(kAlertTitle, kMissingPicturesMessage);
        engine::Director::getInstance()->end();
        return true;
    }
    CustomMenuSprite* invite = makeButton("btn_face.png", [this](engine::Ref* sender) { fbCallback(sender); });
    CustomMenuSprite* store = makeButton("btn_store.png", [this](engine::Ref* sender) { storeCallback(sender); });
    soundItem = SoundMenuItem::create("sound_on.png", "sound_off.png", [this](engine::Ref* sender) { soundCallback(sender); });
    // Each row hangs from the bottom of the one above, as the pictures' sizes make it.
    const float playY = titleTop - heightAt(title, kTitleScale);
    const float rowY = playY - heightAt(play, 1.5f) - kButtonRowGap;
    hang(play, win.width / 2, playY);
    hang(invite, win.width / 2 - kSideButtonOffset, rowY);
    hang(store, win.width / 2 + kSideButtonOffset, rowY);
    hang(soundItem, win.width / 2, rowY);
    if (soundItem) soundItem->showSetting(StageManager::GetSoundPlay());

    // A missing button is no child of the menu: the menu adds no null child.
    engine::Menu* menu = engine::Menu::create(play, invite, store, soundItem);
    menu->setAnchorPoint(engine::Vec2(0, 0));
    menu->setPosition(0, 0);
    addChild(menu, kMenuZOrder);

    Context* context = Context::getInstance();
    if (!context->listAds.empty()) {
        context->advanceAds();
        if (LayerAds* banner = LayerAds::createAds(kHomeKind, context->getCurrentAds())) {
            banner->setPosition(0, win.height - banner->getHeight() + kBannerOverTop);
            addChild(banner, kBannerZOrder);
        }
    }

    for (const char* effect : kEffects) SoundManager::preloadEffect(effect);
    engine::AudioEngine::setEffectsVolume(1.0f);
    return true;
}

// The back key acts as a toggle on isShowPopup. The popup is attached to whichever scene is
// running at that moment, and nothing happens if there is no popup to be had.
void MainScene::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK) return;
    QuitScene* popup = QuitScene::getInstance();
    if (!popup) return;
    if (Context::getInstance()->isShowPopup) popup->hidePopup();
    else popup->showPopup(engine::Director::getInstance()->getRunningScene());
}

void MainScene::playCallback(engine::Ref*) {
    if (Context::getInstance()->isShowPopup) return;
    SoundManager::playEffectIfOn(kClick);
    const int level = StageManager::getCurentLevel();
    engine::Director* director = engine::Director::getInstance();
    // A stored level of 0 or 1 leads to the pack screen; from 2 upwards the player goes directly
    // to that level, so 57 opens level 57.
    if (level <= 1) director->replaceScene(LevelMenuLayer::createScene());
    else director->replaceScene(PlayLayer::createScene(level));
}

// The popup check comes before the click sound, so a tap made while the popup is up has no effect
// at all, not even an audible one.
void MainScene::storeCallback(engine::Ref*) {
    if (Context::getInstance()->isShowPopup) return;
    SoundManager::playEffectIfOn(kClick);
    NativeUtils::rateApp();
}

void MainScene::fbCallback(engine::Ref*) {
    if (Context::getInstance()->isShowPopup) return;
    SoundManager::playEffectIfOn(kClick);
    NativeUtils::inviteFB();
}

// Keeps the button's picture and the stored setting in step by changing both in each branch.
// soundItem needs no null check, since this callback is reached only through that button.
void MainScene::soundCallback(engine::Ref*) {
    if (Context::getInstance()->isShowPopup) return;
    if (StageManager::GetSoundPlay()) {
        // Played before the setting is switched off, as a last audible answer to the tap. The
        // branch has already tested the setting, so the plain playEffect is enough. Switching
        // sound on makes no click.
        SoundManager::playEffect(kClick);
        soundItem->showSetting(false);
        StageManager::setSoundPlay(false);
    } else {
        soundItem->showSetting(true);
        StageManager::setSoundPlay(true);
    }
}
