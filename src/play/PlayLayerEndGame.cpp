// End of a level and leaving the play screen.
#include "engine/menus/Menu.h"
#include "host/NativeUtils.h"
#include "play/PlayLayer.h"
#include "screens/SoundManager.h"

void PlayLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK) backCallback(nullptr);
}

void PlayLayer::showEndGame(bool) { isGameOver = true; }

void PlayLayer::backCallback(engine::Ref*) {
    SoundManager::playEffectIfOn("click.mp3");
    NativeUtils::showInterstitialAd();
}

void PlayLayer::showDailyReward() {
    dailyLayer->setVisible(true);
    isPopupShown = true;
    hudMenu->setVisible(false);
}

void PlayLayer::closeDailyCallback(engine::Ref*) {
    SoundManager::playEffectIfOn("click.mp3");
    isPopupShown = false;
    hudMenu->setVisible(true);
    dailyLayer->removeAllChildren();
    dailyLayer->setVisible(false);
}
