// End of a level and leaving the play screen: the popup, the level bonus, the ad pacing,
// the storing of progress and the way back to the level selection.
#include <string>

#include "core/LevelTables.h"
#include "engine/actions/Action.h"
#include "engine/menus/Menu.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "host/NativeUtils.h"
#include "play/PlayExits.h"
#include "play/PlayLayer.h"
#include "settings/StageManager.h"
#include "sound/SoundManager.h"
#include "ui/CustomMenuSprite.h"

int numberPlayWin = 0;
int numberPlayFail = 0;

namespace {

// The last level of the five packs; level 601 stands alone after it.
constexpr int kLastPackLevel = 600;
// Every third won level and every third lost level asks for an interstitial.
constexpr int kPlaysPerInterstitial = 3;
constexpr int kBonusHints = 5;
constexpr float kTitleMargin = 20;
constexpr float kLostButtonGap = 10;
constexpr float kTitleFadeSeconds = 0.5f;
constexpr float kButtonFadeSeconds = 0.2f;
// The size a popup button takes when its picture is missing: room for its caption.
const engine::Size kCaptionOnlyButton(160, 50);

bool paysBonus(int level) { return level >= 100 && level <= 500 && level % 100 == 0; }

// Starts `node` transparent and fades it in, so that it appears over the popup.
void fadeIn(engine::Node* node, float seconds) {
    node->setOpacity(0);
    node->runAction(engine::FadeIn::create(seconds));
}

}  // namespace

void PlayLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK) backCallback(nullptr);
}

void PlayLayer::showEndGame(bool won) {
    // The next level is opened for good as soon as the level is won, first of all, so that no way of
    // leaving the popup (Level, Retry, the back key, the app being killed) loses it; "Next" stores it
    // again, which changes nothing as the stored level only rises.
    if (won && currentLevel < kLevelCount) StageManager::setCurentLevel(currentLevel + 1);
    if (currentLevel <= kLastTutorialLevel && handSprite) {
        handSprite->removeFromParentAndCleanup(true);
        handSprite = nullptr;
    }
    endLayer->setVisible(true);
    NativeUtils::showAd();
    isGameOver = true;
    hudMenu->setVisible(false);

    // A picture that does not load is left out: without the background there is no title (it
    // stands on the background), and a button without its picture is its caption alone.
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("bg_pop_exit.png");
    engine::Size box;
    if (background) {
        background->setPosition(0, 0);
        endLayer->addChild(background);
        box = background->getContentSize();
        endLayer->setContentSize(box);
    }
    // The title's centre lies `titleHeights` of its own height plus the margin below the top edge.
    auto addTitle = [&](const char* frame, float titleHeights) {
        engine::Sprite* title = background ? engine::Sprite::createWithSpriteFrameName(frame) : nullptr;
        if (!title) return;
        title->setPosition(box.width / 2, box.height - titleHeights * title->getContentSize().height - kTitleMargin);
        background->addChild(title);
        fadeIn(title, kTitleFadeSeconds);
    };

    auto popupButton = [](const char* caption, const engine::MenuItem::Callback& callback) {
        engine::Node* picture = engine::Sprite::createWithSpriteFrameName("button_pop.png");
        if (!picture) {
            picture = engine::Node::create();
            picture->setContentSize(kCaptionOnlyButton);
        }
        return CustomMenuSprite::create(picture, caption, callback);
    };
    CustomMenuSprite* level = popupButton("Level", [this](engine::Ref* sender) { returnCallback(sender); });
    CustomMenuSprite* retry = popupButton("Retry", [this](engine::Ref* sender) { replayCallback(sender); });
    const float levelHeight = level->getContentSize().height;
    const float retryHeight = retry->getContentSize().height;

    if (won) {
        SoundManager::playEffectIfOn("win.mp3");
        if (++numberPlayWin % kPlaysPerInterstitial == 0) NativeUtils::showInterstitialAd();
        if (paysBonus(currentLevel)) {
            hintCount += kBonusHints;
            StageManager::saveCurentHint(hintCount);
            hintLabel->setString(std::to_string(hintCount));
        }

        addTitle("title_complete.png", 0.5f);

        CustomMenuSprite* next = popupButton("Next", [this](engine::Ref* sender) { nextCallback(sender); });
        next->setPosition(0, next->getContentSize().height / 2);
        level->setPosition(0, next->getPositionY() - levelHeight);
        retry->setPosition(0, level->getPositionY() - retryHeight);
        engine::Menu* menu = engine::Menu::create(level, retry, next);
        menu->setPosition(0, 0);
        endLayer->addChild(menu);
    } else {
        SoundManager::playEffectIfOn("lose.mp3");

        addTitle("title_failed.png", 1.0f);

        retry->setPosition(0, retryHeight / 2);
        level->setPosition(0, retry->getPositionY() - levelHeight - kLostButtonGap);
        engine::Menu* menu = engine::Menu::create(level, retry);
        menu->setPosition(0, 0);
        endLayer->addChild(menu);
    }
    fadeIn(level, kButtonFadeSeconds);
    fadeIn(retry, kButtonFadeSeconds);
    if (!won && ++numberPlayFail % kPlaysPerInterstitial == 0) NativeUtils::showInterstitialAd();
}

void PlayLayer::nextCallback(engine::Ref*) {
    SoundManager::playEffectIfOn("click.mp3");
    if (currentLevel > kLastPackLevel) {
        engine::showMessageBox("Kelmora", "Congratulation, You are victory");
        return;
    }
    ++currentLevel;
    StageManager::setCurentLevel(currentLevel);
    initMatrix(currentLevel);
}

void PlayLayer::replayCallback(engine::Ref*) {
    SoundManager::playEffectIfOn("click.mp3");
    initMatrix(currentLevel);
}

void PlayLayer::returnCallback(engine::Ref*) {
    SoundManager::playEffectIfOn("click.mp3");
    backCallback(nullptr);
}

void PlayLayer::backCallback(engine::Ref*) {
    SoundManager::playEffectIfOn("click.mp3");
    NativeUtils::showInterstitialAd();
    engine::Director* director = engine::Director::getInstance();
    if (currentLevel <= kLastPackLevel) {
        if (PlayExits::levelGrid) director->replaceScene(PlayExits::levelGrid(currentLevel));
    } else if (PlayExits::levelPacks) {
        director->replaceScene(PlayExits::levelPacks());
    }
}
