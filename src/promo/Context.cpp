#include "promo/Context.h"

#include "promo/GameAds.h"

Context* Context::instance = nullptr;

Context* Context::getInstance() {
    if (!instance) {
        instance = new Context();
        instance->initContext();
    }
    return instance;
}

void Context::initContext() {
    listAds.clear();
    numberAds = 0;
    currentAds = 0;
    isGooglePlus = true;
    interstitialTime = 120;
    refreshTime = 0;
    isShowPopup = false;
}

void Context::advanceAds() {
    if (listAds.empty()) return;
    ++currentAds;
    // Wraps on the records actually held: a list cut short by a bad element holds fewer than
    // numberAds, and the index must never pass its end.
    if (currentAds >= static_cast<int>(listAds.size()) || currentAds < 0) currentAds = 0;
}

GameAds* Context::getCurrentAds() const {
    if (currentAds < 0 || currentAds >= static_cast<int>(listAds.size())) return nullptr;
    return listAds[currentAds].get();
}

Context::~Context() = default;

Context::Context() = default;
