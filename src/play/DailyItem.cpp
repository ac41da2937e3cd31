#include "play/DailyItem.h"

#include <string>

#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/widgets/Button.h"

namespace {

constexpr int kLastDay = 4;
const engine::Color4B kOutline(106, 162, 171, 255);
constexpr int kOutlineWidth = 2;
constexpr float kCountFontSize = 20;
constexpr float kCountGap = 10;
constexpr float kDayTitleFontSize = 22;
const engine::Color3B kGreyed(100, 100, 100);

}  // namespace

DailyItem* DailyItem::createDailyItem(int day, int count, bool current) {
    auto* item = new DailyItem();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->rewardCount = count;
    item->isCurrent = current;
    item->dayNumber = day;

    engine::Sprite* background = engine::Sprite::create("bg_inapp_2.png");
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setPosition(0, 0);
    item->addChild(background);
    const engine::Size row = background->getContentSize();
    item->setContentSize(row);

    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("tesk" + std::to_string(day) + ".png");
    const float pictureWidth = picture->getContentSize().width;
    picture->setPosition(-row.width / 2 + pictureWidth / 2, 0);
    item->addChild(picture);

    engine::Sprite* hint = engine::Sprite::create("hint.png");
    hint->setPosition(picture->getPositionX() + pictureWidth, 0);
    item->addChild(hint);

    engine::Label* countLabel = engine::Label::createWithTTF("x " + std::to_string(count), "Cookies.ttf", kCountFontSize);
    countLabel->setPosition(hint->getPositionX() + hint->getContentSize().width + kCountGap, 0);
    countLabel->setTextColor(engine::Color4B::WHITE);
    countLabel->enableOutline(kOutline, kOutlineWidth);
    item->addChild(countLabel);

    auto* button = engine::ui::Button::create("button_buy.png", "button_buy.png");
    button->setTitleText("Day " + std::to_string(day) + (day == kLastDay ? "+" : ""));
    button->setTitleFontSize(kDayTitleFontSize);
    button->setTitleFontName(".ttf");
    button->setTitleColor(engine::Color3B::WHITE);
    if (!current) button->setColor(kGreyed);
    button->setTouchEnabled(true);
    button->addTouchEventListener([](engine::Ref*, engine::ui::Widget::TouchEventType) {});
    button->setPosition(row.width / 2 - button->getContentSize().width / 2, 0);
    item->addChild(button);

    item->autorelease();
    return item;
}
