// The daily-reward popup of the play screen: four reward days, today's marked, and the hints
// granted when the player closes it.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/menus/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "play/DailyItem.h"
#include "play/PlayLabel.h"
#include "play/PlayLayer.h"
#include "settings/StageManager.h"
#include "sound/SoundManager.h"
#include "ui/CustomMenuSprite.h"

namespace {

constexpr int kRewardDays = 4;
// From the fourth day of a run on, every day pays the fourth day's reward.
constexpr int kMostHintsPerDay = 4;
constexpr float kTitleFontSize = 28;
constexpr float kTitleBelowTop = 40;
constexpr float kFirstRowBelowTitle = 60;
constexpr float kRowGap = 20;

}  // namespace

void PlayLayer::showDailyReward() {
    // A picture that does not load is left out; without a close button the popup would hold the
    // board for good, so then it does not open and the day's hints are granted at once.
    engine::Node* closeImage = engine::Sprite::create("x.png");
    if (!closeImage) closeImage = PlayLabel::create("X", kTitleFontSize);
    CustomMenuSprite* close =
        closeImage ? CustomMenuSprite::create(closeImage, [this](engine::Ref* sender) { closeDailyCallback(sender); })
                   : nullptr;
    if (!close) {
        engine::log("daily reward: the popup cannot be shown; today's hints are granted at once");
        grantDailyReward();
        return;
    }

    dailyLayer->setVisible(true);
    isPopupShown = true;
    hudMenu->setVisible(false);

    // Without its background the popup keeps the size the play screen gave its layer.
    engine::Size panel = dailyLayer->getContentSize();
    if (engine::Sprite* background = engine::Sprite::create("bg_inapp.png")) {
        background->setPosition(0, 0);
        dailyLayer->addChild(background);
        panel = background->getContentSize();
    }

    close->setPosition(panel.width / 2, panel.height / 2);
    engine::Menu* closeMenu = engine::Menu::create(close);
    closeMenu->setPosition(0, 0);
    dailyLayer->addChild(closeMenu);

    const float titleY = panel.height / 2 - kTitleBelowTop;
    if (engine::Label* title = PlayLabel::create("Daily Reward", kTitleFontSize)) {
        title->setPosition(0, titleY);
        dailyLayer->addChild(title);
    }

    float y = titleY - kFirstRowBelowTitle;
    float rowHeight = -1;  // the height of the first row made; rows that cannot be made are left out
    for (int day = 1; day <= kRewardDays; ++day) {
        const bool current = day < kRewardDays ? numDaily == day : numDaily >= kRewardDays;
        DailyItem* row = DailyItem::createDailyItem(day, day, current);
        if (!row) continue;
        if (rowHeight < 0) rowHeight = row->getContentSize().height;
        else y -= rowHeight + kRowGap;
        row->setPosition(0, y);
        dailyLayer->addChild(row);
    }
}

void PlayLayer::closeDailyCallback(engine::Ref*) {
    SoundManager::playEffectIfOn("click.mp3");
    isPopupShown = false;
    hudMenu->setVisible(true);
    dailyLayer->removeAllChildrenWithCleanup(true);
    dailyLayer->setVisible(false);
    grantDailyReward();
}

void PlayLayer::grantDailyReward() {
    hintCount = StageManager::getCurentHint();
    hintCount += std::min(numDaily, kMostHintsPerDay);
    StageManager::saveCurentHint(hintCount);
    refreshHintLabel();
}
