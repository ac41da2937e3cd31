// The daily-reward popup: its rows, today's mark, the hints granted on closing it, and the runs of
// days that the play screen's set-up counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/menus/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/textures/TextureCache.h"
#include "engine/widgets/Button.h"
#include "play/DailyItem.h"
#include "play/PlayLayer.h"
#include "screens/LevelLayer.h"
#include "tests/play/PlayFixture.h"
#include "tests/screens/RunningScreen.h"
#include "ui/CustomMenuSprite.h"

namespace {

using engine::Vec2;

// One day in seconds. openOnDay adds whole multiples of it to kToday, so the clock moves on by
// calendar days while the time of day stays put, as long as the local zone does not change its
// offset in between.
constexpr std::time_t kDay = 24 * 60 * 60;
// The tint of a day button that is not today's. currentRow compares for this exact colour, so a
// change of the popup's grey has to be made here too, or every row would count as current.
const engine::Color3B kGreyed(100, 100, 100);

// Each test prepares a stored run and a hint count, starts level 12 so that the screen's set-up
// runs the daily check, and then looks at or closes the popup under dailyLayer. The stored values
// have to be in place before the screen starts, because set-up both reads the run and decides
// whether the popup opens. Closing is what pays, so the tests compare the stored hints before and
// after closePopup.
class DailyRewardTest : public PlayFixture {
protected:
    // Stores a run so that today's check is day `run` of it (1: a new run).
    void setRunForToday(int run) {
        // The run is written as if the last check had been yesterday. For run 3 the store gets
        // numberDay 2, this year and yesterday's day number, and the check then counts 3. For run
        // 1 the year 0 matches no real last check, so counting starts afresh. The date comes from
        // GameClock, so the clock must be set first; on the first of January the day would be -1,
        // which no real check stores.
        const LocalDate today = GameClock::today();
        store()->setIntegerForKey("numberDay", run - 1);
        store()->setIntegerForKey("year", run > 1 ? today.year : 0);
        store()->setIntegerForKey("day", run > 1 ? today.dayOfYear - 1 : 0);
    }

    // Opens the play screen on the day `days` after the fixture's today.
    PlayLayer* openOnDay(int days) {
        // The clock has to move before startLevel, because the daily check runs while the play
        // screen is set up.
        GameClock::setTime(kToday + days * kDay);
        return startLevel(12);
    }

    // Rows come back in child order, which is day order from the top, so index 0 is day 1. A row
    // that could not be made is simply absent from the result.
    std::vector<DailyItem*> rows() const {
        std::vector<DailyItem*> found;
        for (engine::Node* child : layer()->dailyLayer->getChildren())
            if (auto* row = dynamic_cast<DailyItem*>(child)) found.push_back(row);
        return found;
    }

    template <typename Part>
    static Part* part(engine::Node* parent, int index = 0) {
        // The index goes down only when the cast succeeds, so it counts matching children and not
        // all children. With index 1 the first match is passed over while index drops to 0, and
        // the second is returned. Derived types match as well, and nullptr means there were too
        // few matches.
        for (engine::Node* child : parent->getChildren())
            if (auto* found = dynamic_cast<Part*>(child); found && index-- == 0) return found;
        return nullptr;
    }

    static engine::ui::Button* dayButton(DailyItem* row) { return part<engine::ui::Button>(row); }

    engine::Node* closeButton() const {
        // The menu must hold exactly one item; with none or several this gives nullptr, so a stray
        // extra button fails the tests that ask for the close button.
        engine::Menu* menu = part<engine::Menu>(layer()->dailyLayer);
        return menu && menu->getChildrenCount() == 1 ? menu->getChildren().front() : nullptr;
    }

    // A node's position is given in its parent's space, so the parent does the conversion; the
    // node must therefore be attached to one.
    static Vec2 onScreen(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    // Closes the popup with its button where the player sees it.
    void closePopup() {
        engine::Node* close = closeButton();
        // A failed ASSERT leaves just this helper, and the calling test goes on to its own checks.
        ASSERT_NE(close, nullptr);
        driver().tap(onScreen(close));
        driver().advanceFrames(1);
    }

    // The row whose day button is not greyed, 1 to 4, or 0 when none or several are.
    int currentRow() const {
        int current = 0;
        const std::vector<DailyItem*> shown = rows();
        for (size_t i = 0; i < shown.size(); ++i) {
            // The button is used without a null check because a DailyItem is not made at all when
            // its button picture is missing; ARowWithoutItsPicturesIsNotMade holds that rule.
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

    // The default of -1 tells a key that was never written from a stored count of 0.
    int storedHints() { return store()->getIntegerForKey("user_h", -1); }

    // Points the asset root at a copy of the generated assets without the image file `file`, and
    // forgets the pictures loaded so far.
    void hideAsset(const std::string& file) {
        const std::filesystem::path root = std::filesystem::path(directory()) / "assets-without-one";
        // A test may hide several files in turn, so the links of the previous round are cleared
        // first; otherwise the file hidden now would still be there from last time.
        std::filesystem::remove_all(root);
        std::filesystem::create_directory(root);
        // Entries are linked, not duplicated, and just the top level is compared with the file
        // name. The asset directory has to be an absolute path, since a relative link target would
        // be resolved from the folder that holds the link.
        for (const auto& entry : std::filesystem::directory_iterator(ZORVANTA_ASSET_DIR))
            if (entry.path().filename() != file) std::filesystem::create_symlink(entry.path(), root / entry.path().filename());
        // The full root is remembered before it is replaced. Call restoreAssets before hiding
        // another file, or the reduced root would be remembered as the full one.
        fullAssetRoot_ = engine::FileUtils::getInstance()->getAssetRoot();
        engine::FileUtils::getInstance()->setAssetRoot(root.string());
        // Without this a picture loaded earlier would still come from the cache, and the missing
        // file would go unnoticed.
        engine::TextureCache::getInstance()->removeAll();
    }

    // Gives back every asset that hideAsset or an emptied atlas took away.
    void restoreAssets() {
        // The root goes back first because the atlas is then loaded through it. An empty saved
        // root means hideAsset has not run in this test, as when only the atlas was emptied.
        if (!fullAssetRoot_.empty()) engine::FileUtils::getInstance()->setAssetRoot(fullAssetRoot_);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"));
    }

    // The play screen's text style: "Cookies.ttf", white, outlined (106, 162, 171) two units wide.
    static void expectPlayScreenStyle(const engine::Label* label) {
        EXPECT_EQ(label->getFontFile(), "Cookies.ttf");
        EXPECT_EQ(label->getTextColor(), engine::Color4B::WHITE);
        EXPECT_EQ(label->getOutlineColor(), engine::Color4B(106, 162, 171, 255));
        EXPECT_EQ(label->getOutlineWidth(), 2);
    }

private:
    std::string fullAssetRoot_;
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
        // Sounds from starting the level are dropped here, so the single click counted below
        // belongs to the close button.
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
    // The run is prepared once; from the second day on, the test depends on what the previous
    // day's check stored itself.
    setRunForToday(1);
    const int rowsExpected[] = {1, 2, 3, 4, 4, 4};
    // The fixture starts with 5 hints, so the totals are 5+1, 6+2, 8+3, 11+4, 15+4 and 19+4. The
    // sixth day still pays because 19 is below the limit of 20 when the screen opens.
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
    // The repeated check returns 0 but leaves the stored run at 2, which is why the next day
    // counts 3 and does not start again.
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
    // The stored check is yesterday's, so opening two days after today leaves a gap of three days
    // and the run falls back to 1.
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
        // A second start on the same day gives 0, which proves that the first one stored the day
        // even though no popup was shown.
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
        // Set-up already stored the day, but the grant waits for closing. Coming back the same day
        // therefore finds a check of 0 and no popup, and that day's three hints are not paid.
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
    // The stored count changes while the popup is up. Closing must give 1+3=4; a grant worked out
    // from the 5 read at set-up would give 8.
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
    // Expected places are worked out from the sizes of the loaded pictures, so new artwork of
    // another size needs no change to the numbers here.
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
    // The panel is centred on the popup's origin, so half its width and height is its top right
    // corner.
    EXPECT_EQ(closeButton()->getPosition(), Vec2(panel.width / 2, panel.height / 2));
    EXPECT_EQ(closeButton()->getParent()->getPosition(), Vec2(0, 0));
    auto* closeImage = dynamic_cast<engine::Sprite*>(dynamic_cast<CustomMenuSprite*>(closeButton())->getNormalImage());
    ASSERT_NE(closeImage, nullptr);
    EXPECT_EQ(closeImage->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("x.png"));
    engine::Label* title = part<engine::Label>(layer()->dailyLayer);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Daily Reward");
    EXPECT_EQ(title->getFontSize(), 28);
    expectPlayScreenStyle(title);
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
        // The picture's left edge lies on the row's left edge, and the hint icon is centred one
        // picture width further right. With a row 300 wide and a picture 40 wide the centres are
        // at -130 and -90. The width of the first day's picture is used for all four rows, so the
        // four pictures need equal widths.
        EXPECT_EQ(picture->getPosition(), Vec2(-row.width / 2 + pictureWidth / 2, 0));
        engine::Sprite* hint = part<engine::Sprite>(item, 2);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getPosition(), Vec2(picture->getPositionX() + pictureWidth, 0));
        engine::Label* count = part<engine::Label>(item);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString(), "x " + std::to_string(day));
        EXPECT_EQ(count->getFontSize(), 20);
        expectPlayScreenStyle(count);
        EXPECT_EQ(count->getPosition(), Vec2(hint->getPositionX() + hintWidth + 10, 0));
        engine::ui::Button* button = dayButton(item);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleText(), day == 4 ? "Day 4+" : "Day " + std::to_string(day));
        EXPECT_EQ(button->getTitleFontSize(), 22);
        EXPECT_EQ(button->getTitleFontName(), "Cookies.ttf");
        EXPECT_EQ(button->getTitleColor(), engine::Color3B::WHITE);
        EXPECT_TRUE(button->isTouchEnabled());
        EXPECT_EQ(button->getPosition(), Vec2(row.width / 2 - buttonWidth / 2, 0));
        EXPECT_EQ(button->getColor(), day == 4 ? engine::Color3B::WHITE : kGreyed);
        // Drawn from the back: background, picture, hint icon, count, then the day button.
        const std::vector<engine::Node*> expectedOrder = {part<engine::Sprite>(item), picture, hint, count, button};
        EXPECT_EQ(item->getChildren(), expectedOrder);
    }
    // The popup draws its background, close button, title and rows in that order.
    std::vector<engine::Node*> expectedOrder = {background, closeButton()->getParent(), title};
    expectedOrder.insert(expectedOrder.end(), shown.begin(), shown.end());
    EXPECT_EQ(layer()->dailyLayer->getChildren(), expectedOrder);
}

// A new day's first level with a picture of the popup missing: the popup opens without it, and
// it still closes, pays and gives the board back.
TEST_F(DailyRewardTest, APopupWithAPictureMissingStillOpensClosesAndPays) {
    const struct {
        const char* file;
        size_t rowsShown;
        // Whether the close button still has a sprite as its image. Without x.png it has none but
        // must still take the tap, and without bg_inapp_2.png no row can be made, so the popup
        // opens with no rows.
        bool closePicture;
    } cases[] = {{"bg_inapp.png", 4, true}, {"x.png", 4, false}, {"bg_inapp_2.png", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        setRunForToday(2);
        StageManager::saveCurentHint(5);
        hideAsset(c.file);
        ASSERT_NE(startLevel(12), nullptr);
        ASSERT_TRUE(layer()->dailyLayer->isVisible());
        EXPECT_EQ(rows().size(), c.rowsShown);
        ASSERT_NE(closeButton(), nullptr);
        const engine::Node* closeImage = dynamic_cast<CustomMenuSprite*>(closeButton())->getNormalImage();
        EXPECT_EQ(dynamic_cast<const engine::Sprite*>(closeImage) != nullptr, c.closePicture);
        // Without its background the popup keeps the play screen's 375 x 270 and its corner.
        if (std::string(c.file) == "bg_inapp.png") {
            EXPECT_EQ(closeButton()->getPosition(), Vec2(187.5f, 135));
        }
        closePopup();
        expectPopupClosed();
        EXPECT_EQ(storedHints(), 7);
        // A popup that closed but kept hold of the touches would pass the checks above, so a fresh
        // board is set up and a drag has to use up a move.
        layer()->initMatrix(7, "1200000", 2);
        settle();
        drag(0, 0, 0, 1);
        EXPECT_EQ(layer()->numberMovesLeft, 1) << "the board takes moves";
        restoreAssets();
    }
}

TEST_F(DailyRewardTest, TheDayButtonsUseTheGamesFontWithoutAFallback) {
    setRunForToday(1);
    ASSERT_NE(startLevel(12), nullptr);
    ASSERT_EQ(rows().size(), 4u);
    // The message is built only when the check fails, and then the log holds at least one line, so
    // front() is not called on an empty log.
    EXPECT_FALSE(driver().log().contains("FontCache")) << driver().log().lines().front();
    engine::Label* title = dayButton(rows().front())->getTitleRenderer();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getFontFile(), "Cookies.ttf");
}

TEST_F(DailyRewardTest, ARowWithoutItsPicturesIsNotMade) {
    // The control case: with everything in place a row is made, so each nullptr below is due to
    // the picture taken away.
    ASSERT_NE(DailyItem::createDailyItem(1, 1, true), nullptr) << "with every picture";
    const struct {
        const char* name;
        const char* file;  // an image file taken away, or nullptr for the atlas
    } cases[] = {{"no row background", "bg_inapp_2.png"},
                 {"no hint icon", "hint.png"},
                 {"no day button", "button_buy.png"},
                 {"no day picture", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) hideAsset(c.file);
        else engine::SpriteFrameCache::getInstance()->removeAll();
        EXPECT_EQ(DailyItem::createDailyItem(2, 2, false), nullptr);
        restoreAssets();
    }
}

}  // namespace
