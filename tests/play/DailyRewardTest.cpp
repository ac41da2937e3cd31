// The daily-reward popup: its rows, today's mark, the hints granted on closing it, and the runs of
// days that the play screen's set-up counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/menus/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/widgets/Button.h"
#include "play/DailyItem.h"
#include "play/PlayLayer.h"
#include "screens/LevelLayer.h"
#include "tests/core/PlayFixture.h"

namespace {

using engine::Vec2;

constexpr std::time_t kDay = 24 * 60 * 60;
const engine::Color3B kGreyed(100, 100, 100);

class DailyRewardTest : public PlayFixture {
protected:
    // Stores a run so that today's check is day `run` of it (1: a new run).
    void setRunForToday(int run) {
        const LocalDate today = GameClock::today();
        store()->setIntegerForKey("numberDay", run - 1);
        store()->setIntegerForKey("year", run > 1 ? today.year : 0);
        store()->setIntegerForKey("day", run > 1 ? today.dayOfYear - 1 : 0);
    }

    // Opens the play screen on the day `days` after the fixture's today.
    PlayLayer* openOnDay(int days) {
        GameClock::setTime(kToday + days * kDay);
        return startLevel(12);
    }

    std::vector<DailyItem*> rows() const {
        std::vector<DailyItem*> found;
        for (engine::Node* child : layer()->dailyLayer->getChildren())
            if (auto* row = dynamic_cast<DailyItem*>(child)) found.push_back(row);
        return found;
    }

    template <typename Part>
    static Part* part(engine::Node* parent, int index = 0) {
        for (engine::Node* child : parent->getChildren())
            if (auto* found = dynamic_cast<Part*>(child); found && index-- == 0) return found;
        return nullptr;
    }

    static engine::ui::Button* dayButton(DailyItem* row) { return part<engine::ui::Button>(row); }

    engine::Node* closeButton() const {
        engine::Menu* menu = part<engine::Menu>(layer()->dailyLayer);
        return menu && menu->getChildrenCount() == 1 ? menu->getChildren().front() : nullptr;
    }

    static Vec2 onScreen(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    // Closes the popup with its button where the player sees it.
    void closePopup() {
        engine::Node* close = closeButton();
        ASSERT_NE(close, nullptr);
        driver().tap(onScreen(close));
        driver().advanceFrames(1);
    }

    // The row whose day button is not greyed, 1 to 4, or 0 when none or several are.
    int currentRow() const {
        int current = 0;
        const std::vector<DailyItem*> shown = rows();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (dayButton(shown[i])->getColor() == kGreyed) continue;
            if (current != 0) return 0;
            current = static_cast<int>(i) + 1;
        }
        return current;
    }

    void expectPopupClosed() const {
        EXPECT_FALSE(layer()->dailyLayer->isVisible());
        EXPECT_EQ(layer()->dailyLayer->getChildrenCount(), 0u);
        EXPECT_FALSE(layer()->isPopupShown);
        EXPECT_TRUE(layer()->hudMenu->isVisible());
    }

    int storedHints() { return store()->getIntegerForKey("user_h", -1); }

    // The running scene's only child as a `Screen`, or nullptr when another screen runs.
    template <typename Screen>
    Screen* runningScreen() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildrenCount() != 1) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().front());
    }
};

TEST_F(DailyRewardTest, TheDayOfTheRunIsMarkedAndPaidOnClosing) {
    const struct {
        int run;
        int row;
        int granted;
    } cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 4, 4}, {12, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.run) + " of the run");
        setRunForToday(c.run);
        StageManager::saveCurentHint(5);
        ASSERT_NE(startLevel(12), nullptr);
        EXPECT_EQ(numDaily, c.run);
        ASSERT_TRUE(layer()->dailyLayer->isVisible());
        EXPECT_TRUE(layer()->isPopupShown);
        ASSERT_EQ(rows().size(), 4u);
        EXPECT_EQ(currentRow(), c.row);
        EXPECT_EQ(storedHints(), 5) << "nothing is granted before the popup is closed";
        driver().audio().clear();
        closePopup();
        expectPopupClosed();
        EXPECT_EQ(storedHints(), 5 + c.granted);
        EXPECT_EQ(layer()->hintCount, 5 + c.granted);
        EXPECT_EQ(layer()->hintLabel->getString(), std::to_string(5 + c.granted));
        EXPECT_EQ(plays("click.mp3"), 1);
    }
}

TEST_F(DailyRewardTest, OneSetupADayGrowsTheRewardToFourHintsADay) {
    setRunForToday(1);
    const int rowsExpected[] = {1, 2, 3, 4, 4, 4};
    const int hintsAfter[] = {6, 8, 11, 15, 19, 23};
    for (int day = 0; day < 6; ++day) {
        SCOPED_TRACE("day " + std::to_string(day + 1));
        ASSERT_NE(openOnDay(day), nullptr);
        ASSERT_TRUE(layer()->dailyLayer->isVisible());
        EXPECT_EQ(currentRow(), rowsExpected[day]);
        closePopup();
        EXPECT_EQ(storedHints(), hintsAfter[day]);
    }
    // 23 hints are held now: the seventh day is counted but pays nothing.
    ASSERT_NE(openOnDay(6), nullptr);
    EXPECT_EQ(numDaily, 7);
    EXPECT_FALSE(layer()->dailyLayer->isVisible());
    EXPECT_EQ(storedHints(), 23);
}

TEST_F(DailyRewardTest, ASecondSetupOnTheSameDayShowsNothingAndTheRunGoesOnTheNextDay) {
    setRunForToday(2);
    ASSERT_NE(openOnDay(0), nullptr);
    closePopup();
    ASSERT_EQ(storedHints(), 7);
    ASSERT_NE(openOnDay(0), nullptr);
    EXPECT_EQ(numDaily, 0);
    EXPECT_FALSE(layer()->dailyLayer->isVisible());
    EXPECT_FALSE(layer()->isPopupShown);
    EXPECT_EQ(storedHints(), 7);
    ASSERT_NE(openOnDay(1), nullptr);
    EXPECT_EQ(numDaily, 3);
    EXPECT_EQ(currentRow(), 3);
}

TEST_F(DailyRewardTest, AMissedDayStartsTheRunAgain) {
    setRunForToday(3);
    ASSERT_NE(openOnDay(2), nullptr);
    EXPECT_EQ(numDaily, 1);
    EXPECT_EQ(currentRow(), 1);
}

TEST_F(DailyRewardTest, TwentyHintsOrMoreOpenNoPopupButTheDayIsCounted) {
    for (int hints : {20, 21, 35}) {
        SCOPED_TRACE(std::to_string(hints) + " hints");
        setRunForToday(2);
        StageManager::saveCurentHint(hints);
        ASSERT_NE(openOnDay(0), nullptr);
        EXPECT_EQ(numDaily, 2);
        EXPECT_FALSE(layer()->dailyLayer->isVisible());
        EXPECT_EQ(layer()->dailyLayer->getChildrenCount(), 0u);
        EXPECT_FALSE(layer()->isPopupShown);
        EXPECT_EQ(storedHints(), hints);
        ASSERT_NE(openOnDay(0), nullptr);
        EXPECT_EQ(numDaily, 0) << "the day was written";
        EXPECT_EQ(storedHints(), hints);
    }
}

TEST_F(DailyRewardTest, LeavingWithThePopupUpGrantsNothingForThatDay) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "back button");
        setRunForToday(3);
        StageManager::saveCurentHint(5);
        ASSERT_NE(openOnDay(0), nullptr);
        ASSERT_TRUE(layer()->dailyLayer->isVisible());
        if (byKey) {
            driver().pressBack();
        } else {
            driver().tap({20 + 32, 800 - 8 - 32});
        }
        driver().advanceFrames(1);
        EXPECT_NE(runningScreen<LevelLayer>(), nullptr);
        EXPECT_EQ(storedHints(), 5);
        ASSERT_NE(openOnDay(0), nullptr);
        EXPECT_EQ(numDaily, 0);
        EXPECT_FALSE(layer()->dailyLayer->isVisible());
        EXPECT_EQ(storedHints(), 5);
    }
}

TEST_F(DailyRewardTest, TheRewardIsAddedToTheHintsStoredWhenThePopupCloses) {
    setRunForToday(3);
    StageManager::saveCurentHint(5);
    ASSERT_NE(openOnDay(0), nullptr);
    StageManager::saveCurentHint(1);
    closePopup();
    EXPECT_EQ(storedHints(), 4);
    EXPECT_EQ(layer()->hintLabel->getString(), "4");
}

TEST_F(DailyRewardTest, TheDayButtonsDoNothing) {
    setRunForToday(2);
    StageManager::saveCurentHint(5);
    ASSERT_NE(openOnDay(0), nullptr);
    driver().audio().clear();
    for (DailyItem* row : rows()) {
        driver().tap(onScreen(dayButton(row)));
        driver().advanceFrames(1);
    }
    EXPECT_TRUE(layer()->dailyLayer->isVisible());
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(storedHints(), 5);
    EXPECT_TRUE(driver().audio().plays().empty());
}

TEST_F(DailyRewardTest, ThePopupIsPlacedByItsPictures) {
    setRunForToday(4);
    ASSERT_NE(openOnDay(0), nullptr);
    const engine::Size panel = engine::Sprite::create("bg_inapp.png")->getContentSize();
    const engine::Size row = engine::Sprite::create("bg_inapp_2.png")->getContentSize();
    const float pictureWidth = engine::Sprite::createWithSpriteFrameName("tesk1.png")->getContentSize().width;
    const float hintWidth = engine::Sprite::create("hint.png")->getContentSize().width;
    const float buttonWidth = engine::Sprite::create("button_buy.png")->getContentSize().width;

    engine::Sprite* background = part<engine::Sprite>(layer()->dailyLayer);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPosition(), Vec2(0, 0));
    EXPECT_EQ(background->getContentSize(), panel);
    ASSERT_NE(closeButton(), nullptr);
    EXPECT_EQ(closeButton()->getPosition(), Vec2(panel.width / 2, panel.height / 2));
    engine::Label* title = part<engine::Label>(layer()->dailyLayer);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Daily Reward");
    EXPECT_EQ(title->getFontSize(), 28);
    EXPECT_EQ(title->getPosition(), Vec2(0, panel.height / 2 - 40));

    const std::vector<DailyItem*> shown = rows();
    ASSERT_EQ(shown.size(), 4u);
    float y = title->getPositionY() - 60;
    for (int day = 1; day <= 4; ++day) {
        SCOPED_TRACE("row " + std::to_string(day));
        DailyItem* item = shown[static_cast<size_t>(day - 1)];
        EXPECT_EQ(item->getPosition(), Vec2(0, y));
        EXPECT_EQ(item->getContentSize(), row);
        y -= row.height + 20;

        engine::Sprite* picture = part<engine::Sprite>(item, 1);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getSpriteFrame(),
                  engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("tesk" + std::to_string(day) + ".png"));
        EXPECT_EQ(picture->getPosition(), Vec2(-row.width / 2 + pictureWidth / 2, 0));
        engine::Sprite* hint = part<engine::Sprite>(item, 2);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getPosition(), Vec2(picture->getPositionX() + pictureWidth, 0));
        engine::Label* count = part<engine::Label>(item);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString(), "x " + std::to_string(day));
        EXPECT_EQ(count->getPosition(), Vec2(hint->getPositionX() + hintWidth + 10, 0));
        engine::ui::Button* button = dayButton(item);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleText(), day == 4 ? "Day 4+" : "Day " + std::to_string(day));
        EXPECT_EQ(button->getTitleFontSize(), 22);
        EXPECT_EQ(button->getPosition(), Vec2(row.width / 2 - buttonWidth / 2, 0));
        EXPECT_EQ(button->getColor(), day == 4 ? engine::Color3B::WHITE : kGreyed);
    }
}

}  // namespace
