// The daily-reward popup of the play screen: four reward days, today's marked, and the hints
// granted when the player closes it.
#include <algorithm>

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
    dailyLayer->setVisible(true);
    isPopupShown = true;
    hudMenu->setVisible(false);

    engine::Sprite* background = engine::Sprite::create("bg_inapp.png");
    background->setPosition(0, 0);
    dailyLayer->addChild(background);
    const engine::Size panel = background->getContentSize();

    CustomMenuSprite* close = CustomMenuSprite::create(engine::Sprite::create("x.png"),
                                                       [this](engine::Ref* sender) { closeDailyCallback(sender); });
    close->setPosition(panel.width / 2, panel.height / 2);
    engine::Menu* closeMenu = engine::Menu::create(close);
    closeMenu->setPosition(0, 0);
    dailyLayer->addChild(closeMenu);

    engine::Label* title = PlayLabel::create("Daily Reward", kTitleFontSize);
    title->setPosition(0, panel.height / 2 - kTitleBelowTop);
    dailyLayer->addChild(title);

    float y = title->getPositionY() - kFirstRowBelowTitle;
    float rowHeight = 0;
    for (int day = 1; day <= kRewardDays; ++day) {
        const bool current = day < kRewardDays ? numDaily == day : numDaily >= kRewardDays;
        DailyItem* row = DailyItem::createDailyItem(day, day, current);
        if (!row) continue;
        if (day == 1) {
            rowHeight = row->getContentSize().height;
        } else {
            y -= rowHeight + kRowGap;
        }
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
    hintCount = StageManager::getCurentHint();
    hintCount += std::min(numDaily, kMostHintsPerDay);
    StageManager::saveCurentHint(hintCount);
    refreshHintLabel();
}
