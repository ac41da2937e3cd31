/*
 * Builds one reward row from left to right, each part placed by the size of the one before it. The
 * row's origin is its middle, so x runs from minus half the background's width to plus half. The
 * factory hands out a finished row or nothing: the first part that fails to load ends the build,
 * and the half-built row is deleted with the children it already has.
 */
#include "play/DailyItem.h"

#include <string>

#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/widgets/Button.h"
#include "play/PlayLabel.h"

namespace {

constexpr int kLastDay = 4;
constexpr float kCountFontSize = 20;
constexpr float kCountGap = 10;
constexpr float kDayTitleFontSize = 22;
const char* const kGameFont = "Cookies.ttf";
const engine::Color3B kGreyed(100, 100, 100);

}  // namespace

DailyItem* DailyItem::createDailyItem(int day, int count, bool current) {
    auto* item = new DailyItem();
    // The row joins the autorelease pool only once it is complete; until then this function is its
    // sole owner and may delete it directly.
    if (!item->init() || !item->build(day, count, current)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool DailyItem::build(int day, int count, bool current) {
    rewardCount = count;
    isCurrent = current;
    dayNumber = day;

    engine::Sprite* background = engine::Sprite::create("bg_inapp_2.png");
    if (!background) return false;
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setPosition(0, 0);
    addChild(background);
    const engine::Size row = background->getContentSize();
    setContentSize(row);

    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("tesk" + std::to_string(day) + ".png");
    if (!picture) return false;
    const float pictureWidth = picture->getContentSize().width;
    // With a row 300 wide and a picture 60 wide, the picture's centre is at -150 + 30 = -120 and
    // the hint's at -120 + 60 = -60.
    picture->setPosition(-row.width / 2 + pictureWidth / 2, 0);
    addChild(picture);

    engine::Sprite* hint = engine::Sprite::create("hint.png");
    if (!hint) return false;
    hint->setPosition(picture->getPositionX() + pictureWidth, 0);
    addChild(hint);

    engine::Label* countLabel = PlayLabel::create("x " + std::to_string(count), kCountFontSize);
    if (!countLabel) return false;
    countLabel->setPosition(hint->getPositionX() + hint->getContentSize().width + kCountGap, 0);
    addChild(countLabel);

    auto* button = engine::ui::Button::create("button_buy.png", "button_buy.png");
    if (!button) return false;
    // Days 1 to 3 read "Day 1" to "Day 3"; the last reads "Day 4+".
    button->setTitleText("Day " + std::to_string(day) + (day == kLastDay ? "+" : ""));
    button->setTitleFontSize(kDayTitleFontSize);
    // The day button uses the game's own font like every other text of the popup.
    button->setTitleFontName(kGameFont);
    button->setTitleColor(engine::Color3B::WHITE);
    if (!current) button->setColor(kGreyed);
    button->setTouchEnabled(true);
    // A tap does nothing here; the day's hints are granted when the popup is closed.
    button->addTouchEventListener([](engine::Ref*, engine::ui::Widget::TouchEventType) {});
    button->setPosition(row.width / 2 - button->getContentSize().width / 2, 0);
    addChild(button);
    return true;
}
