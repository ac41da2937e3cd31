// The end-of-level popup, the ad pacing, the level bonus, progress and the ways off the play screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/LevelTables.h"
#include "engine/menus/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/textures/SpriteFrame.h"
#include "play/PlayLayer.h"
#include "screens/LevelLayer.h"
#include "screens/LevelMenuLayer.h"
#include "tests/play/PlayFixture.h"
#include "tests/screens/RunningScreen.h"
#include "ui/CustomMenuSprite.h"

namespace {

using engine::Vec2;

// Most tests call showEndGame directly on a started level, without playing the board, and then
// leave the popup through its buttons as a player would. The popup is found by walking endLayer:
// its menu is a child there, and a button is known by the caption inside its image. What the popup
// changes is read back from the store, the host call counts, the sounds and the layer's own
// fields. numberPlayWin and numberPlayFail are shared by the whole process, so SetUp has to clear
// them.
class EndGameTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The counters live as long as the process; each case starts as a fresh process would.
        numberPlayWin = 0;
        numberPlayFail = 0;
    }

    // Opens the play screen on `level` with `stored` as the highest level reached, and ends it.
    PlayLayer* endLevel(int level, bool won, int stored = 601) {
        // The stored level is written on every call, so loops over cases do not inherit progress
        // from the case before. The win and loss counters are not reset here and go on counting
        // within a test. A nullptr result means the screen did not start, so callers assert on it
        // before using layer().
        store()->setIntegerForKey("level", stored);
        if (!startLevel(level)) return nullptr;
        layer()->showEndGame(won);
        driver().advanceFrames(1);
        return layer();
    }

    engine::Menu* popupMenu() const {
        // An empty endLayer, as after Retry or Next, has no menu and gives nullptr; captions()
        // then returns an empty list and button() finds nothing.
        for (engine::Node* child : layer()->endLayer->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu;
        return nullptr;
    }

    static std::string caption(engine::Node* button) {
        auto* item = dynamic_cast<CustomMenuSprite*>(button);
        // The text is a label placed inside the button's normal image, not on the menu item
        // itself. An item of another type, without an image or without a label gives an empty
        // string.
        if (!item || !item->getNormalImage()) return "";
        for (engine::Node* child : item->getNormalImage()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label->getString();
        return "";
    }

    std::vector<std::string> captions() const {
        std::vector<std::string> texts;
        if (engine::Menu* menu = popupMenu())
            for (engine::Node* child : menu->getChildren()) texts.push_back(caption(child));
        return texts;
    }

    engine::Node* button(const std::string& text) const {
        if (engine::Menu* menu = popupMenu())
            for (engine::Node* child : menu->getChildren())
                if (caption(child) == text) return child;
        return nullptr;
    }

    // Taps the popup's button with `text` where the player sees it, and runs the frame after.
    void tapButton(const std::string& text) {
        // The item is not used again after the tap, because Retry and Next empty endLayer. Tests
        // that need a button later have to look it up again.
        engine::Node* item = button(text);
        ASSERT_NE(item, nullptr) << text;
        driver().tap(item->getParent()->convertToWorldSpace(item->getPosition()));
        driver().advanceFrames(1);
    }

    // The size of an atlas frame as drawn, in design units.
    static engine::Size frameSize(const std::string& name) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        // The original size is used, which includes any transparent border trimmed off in the
        // atlas, and is turned from pixels into design units: 300 pixels at a scale factor of 2
        // count as 150. The frame must be loaded when this is called.
        const engine::Size pixels = frame->getOriginalSizeInPixels();
        const float scale = engine::Director::getInstance()->getContentScaleFactor();
        return {pixels.width / scale, pixels.height / scale};
    }

    static engine::Sprite* childWithFrame(engine::Node* parent, const std::string& name) {
        // The cache hands out one frame object per name, so comparing pointers is enough to
        // recognise a sprite. The named frame has to be in the cache at that moment.
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        for (engine::Node* child : parent->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getSpriteFrame() == frame)
                return sprite;
        return nullptr;
    }

    // As the default is -1, a key that was never written cannot pass for a real level.
    int storedLevel() { return store()->getIntegerForKey("level", -1); }
    int storedHints() { return store()->getIntegerForKey("user_h", -1); }
};

// The two lists run in step: interstitials[i] is the running total after outcomes[i], so both need
// the same length.
struct PacingCase {
    const char* name;
    std::string outcomes;           // 'W' won, 'L' lost, one popup each
    std::vector<int> interstitials;  // asked for so far, after each popup
};

void PrintTo(const PacingCase& c, std::ostream* out) { *out << c.name; }

class InterstitialPacingTest : public EndGameTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(InterstitialPacingTest, EveryThirdWinAndEveryThirdLossAskForOne) {
    const PacingCase& c = GetParam();
    ASSERT_NE(startLevel(12), nullptr);
    for (size_t i = 0; i < c.outcomes.size(); ++i) {
        layer()->showEndGame(c.outcomes[i] == 'W');
        EXPECT_EQ(hostCallCount("showInterstitialAd"), c.interstitials[i]) << "popup " << i + 1;
        EXPECT_EQ(hostCallCount("showAd"), static_cast<int>(i) + 1) << "popup " << i + 1;
        // Retrying clears the popup so that the next one can open on the same layer. The win and
        // loss counters must live through the restart, or no third win would ever be reached.
        layer()->replayCallback(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Popups, InterstitialPacingTest,
    ::testing::Values(PacingCase{"SixWins", "WWWWWW", {0, 0, 1, 1, 1, 2}},
                      PacingCase{"TwoWinsAndALoss", "WWL", {0, 0, 0}},
                      PacingCase{"ThreeLosses", "LLL", {0, 0, 1}},
                      PacingCase{"WinsAndLossesInTurn", "WLWLWL", {0, 0, 0, 0, 1, 2}},
                      PacingCase{"SixLossesAroundAWin", "LLWLLLL", {0, 0, 0, 1, 1, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BonusCase {
    int level;
    bool won;
    int hintsBefore;
    int hintsAfter;
};

TEST_F(EndGameTest, WinningAHundredthLevelUpTo500PaysFiveHints) {
    // The bonus needs a win, a multiple of 100 and a level of at most 500, so 600 pays nothing and
    // neither does a lost level 100. The case 17 to 22 shows that the limit of 20 hints that holds
    // back the daily popup does not cap this bonus.
    const BonusCase cases[] = {{100, true, 3, 8},  {200, true, 0, 5},   {300, true, 3, 8},  {400, true, 17, 22},
                               {500, true, 3, 8},  {600, true, 3, 3},   {100, false, 3, 3}, {99, true, 3, 3},
                               {101, true, 3, 3},  {50, true, 3, 3},    {601, true, 3, 3},  {7, true, 3, 3}};
    for (const BonusCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.won ? " won" : " lost"));
        // The count is stored before the level starts, since the layer's own hintCount and label
        // are compared with the result as well.
        store()->setIntegerForKey("user_h", c.hintsBefore);
        ASSERT_NE(endLevel(c.level, c.won), nullptr);
        EXPECT_EQ(storedHints(), c.hintsAfter);
        EXPECT_EQ(layer()->hintCount, c.hintsAfter);
        EXPECT_EQ(layer()->hintLabel->getString(), c.hintsAfter > 0 ? std::to_string(c.hintsAfter) : "");
    }
}

TEST_F(EndGameTest, TheBonusOfLevel100IsShownOnTheHintButtonAfterNext) {
    store()->setIntegerForKey("user_h", 3);
    ASSERT_NE(endLevel(100, true, 100), nullptr);
    tapButton("Next");
    EXPECT_EQ(layer()->currentLevel, 101);
    // 3+5=8 has to reach the new level's button and stay at 8 there: going on neither loses the
    // bonus nor pays it again.
    EXPECT_EQ(layer()->hintLabel->getString(), "8");
    EXPECT_EQ(storedHints(), 8);
}

TEST_F(EndGameTest, NextAfterLevel600OpensLevel601AndStoresIt) {
    ASSERT_NE(endLevel(600, true, 600), nullptr);
    // Taken after the popup has opened, so the difference below counts just the call made by Next.
    const int hidesBefore = hostCallCount("hideAd");
    tapButton("Next");
    EXPECT_EQ(runningScreen(), layer());
    EXPECT_EQ(layer()->currentLevel, 601);
    EXPECT_EQ(storedLevel(), 601);
    EXPECT_FALSE(layer()->isGameOver);
    EXPECT_EQ(layer()->endLayer->getChildrenCount(), 0u);
    EXPECT_TRUE(layer()->hudMenu->isVisible());
    EXPECT_EQ(hostCallCount("hideAd"), hidesBefore + 1);
}

TEST_F(EndGameTest, NextAfterLevel601OnlyShowsTheAlert) {
    ASSERT_NE(endLevel(601, true, 601), nullptr);
    // Level 601 has no successor. The state is noted before the tap because Next must leave the
    // popup, the level, the stored progress and the ad count as they were, and add one alert and
    // one click.
    const size_t popupNodes = layer()->endLayer->getChildrenCount();
    const int interstitials = hostCallCount("showInterstitialAd");
    // The win sound has already played when the popup opened; clearing it lets the test demand
    // that the click is the one sound of the tap.
    driver().audio().clear();
    tapButton("Next");
    driver().advanceFrames(2);
    ASSERT_EQ(driver().alerts().size(), 1u);
    EXPECT_EQ(driver().alerts()[0].title, "Kelmora");
    EXPECT_EQ(driver().alerts()[0].message, "Congratulation, You are victory");
    EXPECT_EQ(runningScreen(), layer());
    EXPECT_EQ(layer()->currentLevel, 601);
    EXPECT_TRUE(layer()->isGameOver);
    EXPECT_EQ(layer()->endLayer->getChildrenCount(), popupNodes);
    EXPECT_FALSE(layer()->hudMenu->isVisible());
    EXPECT_EQ(storedLevel(), 601);
    EXPECT_EQ(hostCallCount("showInterstitialAd"), interstitials);
    EXPECT_EQ(plays("click.mp3"), 1);
    EXPECT_EQ(driver().audio().plays().size(), 1u);
}

TEST_F(EndGameTest, NextStoresTheNextLevelButNeverLowersTheStoredOne) {
    const struct {
        int level;
        int stored;
        int storedAfter;
    } cases[] = {{12, 12, 13}, {5, 40, 40}, {39, 40, 40}, {40, 40, 41}, {99, 1, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.stored) + " stored");
        ASSERT_NE(endLevel(c.level, true, c.stored), nullptr);
        tapButton("Next");
        EXPECT_EQ(layer()->currentLevel, c.level + 1);
        EXPECT_EQ(storedLevel(), c.storedAfter);
    }
}

// A row gives the state to leave from, the way out and the page it must lead to. For level 601
// firstLevel is 0, and page is then not looked at.
struct LeavingCase {
    const char* name;
    int level;
    char outcome;     // 'W' won, 'L' lost, '-' still playing
    const char* way;  // "Level", "back key" or "back button"
    int firstLevel;   // of the grid shown, 0 for the level-pack screen
    int page;
    int storedAfter;  // a win stores the next level at once, up to 601
};

void PrintTo(const LeavingCase& c, std::ostream* out) { *out << c.name; }

class LeavingTest : public EndGameTest, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingTest, LeadsToThePageOfTheLevelOrAfter601ToThePacksKeepingAWin) {
    const LeavingCase& c = GetParam();
    store()->setIntegerForKey("level", c.level);
    ASSERT_NE(startLevel(c.level), nullptr);
    // With '-' no popup is opened, so the same ways out are tried from a level still in play.
    if (c.outcome != '-') layer()->showEndGame(c.outcome == 'W');
    driver().advanceFrames(1);
    const std::string way = c.way;
    if (way == "Level") {
        tapButton("Level");
    } else if (way == "back key") {
        driver().pressBack();
        driver().advanceFrames(1);
    } else {
        driver().tap({20 + 32, 800 - 8 - 32});
        driver().advanceFrames(1);
    }
    EXPECT_EQ(storedLevel(), c.storedAfter);
    // SetUp cleared the counters, so a single win or loss asks for no interstitial by itself; the
    // one counted here comes from leaving the screen.
    EXPECT_EQ(hostCallCount("showInterstitialAd"), 1);
    if (c.firstLevel == 0) {
        EXPECT_NE(runningScreen<LevelMenuLayer>(), nullptr);
        return;
    }
    LevelLayer* grid = runningScreen<LevelLayer>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getPageIndex(), c.page);
    // The grid must begin exactly at firstLevel: that level's button is there and the one before
    // it is not. For level 130 this means 121 is found and 120 is missing.
    ASSERT_NE(grid->getLevelMenu()->getChildByTag(c.firstLevel), nullptr);
    EXPECT_EQ(grid->getLevelMenu()->getChildByTag(c.firstLevel - 1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTest,
    ::testing::Values(LeavingCase{"LevelAfterAWin", 12, 'W', "Level", 1, 0, 13},
                      LeavingCase{"LevelAfterALoss", 40, 'L', "Level", 1, 2, 40},
                      LeavingCase{"BackKeyAfterAWin", 40, 'W', "back key", 1, 2, 41},
                      LeavingCase{"BackKeyAfterALoss", 300, 'L', "back key", 241, 3, 300},
                      LeavingCase{"BackKeyWhilePlaying", 130, '-', "back key", 121, 0, 130},
                      LeavingCase{"BackButtonWhilePlaying", 250, '-', "back button", 241, 0, 250},
                      LeavingCase{"LevelAfterWinning600", 600, 'W', "Level", 481, 7, 601},
                      LeavingCase{"LevelAfterWinning601", 601, 'W', "Level", 0, 0, 601},
                      LeavingCase{"BackKeyAfterWinning601", 601, 'W', "back key", 0, 0, 601},
                      LeavingCase{"BackButtonOn601", 601, '-', "back button", 0, 0, 601}),
    [](const auto& info) { return std::string(info.param.name); });

// Winning level 2 with level 2 stored opens level 3 for good, whichever way the popup is left.
TEST_F(EndGameTest, AWonLevelIsKeptWhicheverWayThePopupIsLeft) {
    const struct {
        const char* way;
        int storedBeforeLeaving;
    } cases[] = {{"Next", 3}, {"Level", 3}, {"Retry", 3}, {"back key", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        ASSERT_NE(endLevel(2, true, 2), nullptr);
        EXPECT_EQ(storedLevel(), c.storedBeforeLeaving) << "stored as soon as the level is won";
        if (std::string(c.way) == "back key") {
            driver().pressBack();
            driver().advanceFrames(1);
        } else {
            tapButton(c.way);
        }
        EXPECT_EQ(storedLevel(), 3);
        // Reading again through a newly opened store shows that the value was really written and
        // not just held in memory.
        reopen();
        EXPECT_EQ(storedLevel(), 3);
    }
    // A loss stores nothing.
    ASSERT_NE(endLevel(2, false, 2), nullptr);
    tapButton("Level");
    EXPECT_EQ(storedLevel(), 2);
}

// The app is killed while the won popup is up: the next run finds the next level open.
TEST_F(EndGameTest, AWonLevelIsKeptWhenTheAppIsKilledWithThePopupUp) {
    store()->setIntegerForKey("level", 2);
    // The child opens its own connection to the store; none may be open across fork().
    reopen();
    // A real process is killed so that nothing can be saved on the way out: no destructor or exit
    // handler runs after SIGKILL. What the parent finds must have been written by showEndGame or
    // in the one frame after it.
    pid_t child = ::fork();
    if (child == 0) {
        // The child leaves through _exit and uses no ASSERT, because returning from the test body
        // would let a second copy of the test program run on. Status 2 means the level did not
        // start, and 3 means that the signal did not end the process.
        if (!startLevel(2)) _exit(2);
        layer()->showEndGame(true);
        driver().advanceFrames(1);
        ::raise(SIGKILL);
        _exit(3);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Insisting on SIGKILL keeps a child that failed earlier from being taken for the crash meant
    // here; its status is printed to tell the cases apart.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    EXPECT_EQ(storedLevel(), 3);
}

// Without the popup's atlas frames (background, titles, button picture) the popup still opens
// with its buttons as captions alone, and they work.
TEST_F(EndGameTest, WithoutItsPicturesThePopupOpensWithCaptionButtonsThatWork) {
    const struct {
        bool won;
        std::vector<std::string> captions;
        const char* tapped;
        int levelAfter;
    } cases[] = {{true, {"Level", "Retry", "Next"}, "Next", 13}, {false, {"Level", "Retry"}, "Retry", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        store()->setIntegerForKey("level", 12);
        ASSERT_NE(startLevel(12), nullptr);
        // The frames go away after the level has started and before the popup is built, so the
        // popup alone has to do without them.
        engine::SpriteFrameCache::getInstance()->removeAll();
        layer()->showEndGame(c.won);
        driver().advanceFrames(1);
        EXPECT_EQ(captions(), c.captions);
        EXPECT_EQ(storedLevel(), c.won ? 13 : 12);
        tapButton(c.tapped);
        EXPECT_EQ(layer()->currentLevel, c.levelAfter);
        EXPECT_FALSE(layer()->isGameOver) << "the level started again";
        EXPECT_EQ(layer()->endLayer->getChildrenCount(), 0u);
        // The next pass starts a level again and needs the atlas back.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"));
    }
}

TEST_F(EndGameTest, LevelPlaysTheClickTwiceAndAsksForOneInterstitial) {
    ASSERT_NE(endLevel(20, true), nullptr);
    driver().audio().clear();
    tapButton("Level");
    // Leaving by Level plays the click twice, unlike Retry and Next, which play it once. The total
    // of two plays below rules out any other sound, and the first win adds no interstitial of its
    // own.
    EXPECT_EQ(plays("click.mp3"), 2);
    EXPECT_EQ(driver().audio().plays().size(), 2u);
    EXPECT_EQ(hostCallCount("showInterstitialAd"), 1);
}

TEST_F(EndGameTest, WithSoundOffTheEndAndItsButtonsAreSilent) {
    // Stored before the level starts, so the outcome sounds are covered as well as the clicks. The
    // steps then go through both outcomes and all three buttons on one layer.
    store()->setBoolForKey("sound", false);
    ASSERT_NE(endLevel(20, true), nullptr);
    tapButton("Retry");
    layer()->showEndGame(false);
    tapButton("Retry");
    layer()->showEndGame(true);
    tapButton("Next");
    layer()->showEndGame(true);
    tapButton("Level");
    EXPECT_TRUE(driver().audio().plays().empty());
}

TEST_F(EndGameTest, TheOutcomeSoundPlaysOnceWhenThePopupOpens) {
    ASSERT_NE(endLevel(20, true), nullptr);
    // The sounds are not cleared after endLevel, so these counts cover everything since the test
    // began; after Retry and a loss the win count must still be 1.
    EXPECT_EQ(plays("win.mp3"), 1);
    EXPECT_EQ(plays("lose.mp3"), 0);
    tapButton("Retry");
    layer()->showEndGame(false);
    EXPECT_EQ(plays("win.mp3"), 1);
    EXPECT_EQ(plays("lose.mp3"), 1);
    EXPECT_EQ(plays("click.mp3"), 1);
}

TEST_F(EndGameTest, RetryRestartsTheSameLevelInPlace) {
    ASSERT_NE(endLevel(33, false, 40), nullptr);
    tapButton("Retry");
    EXPECT_EQ(runningScreen(), layer());
    EXPECT_EQ(layer()->currentLevel, 33);
    EXPECT_FALSE(layer()->isGameOver);
    EXPECT_EQ(layer()->endLayer->getChildrenCount(), 0u);
    EXPECT_TRUE(layer()->hudMenu->isVisible());
    // levelSteps is indexed by the level number itself, with no shift by one.
    EXPECT_EQ(layer()->numberMovesLeft, levelSteps[33]);
    EXPECT_EQ(storedLevel(), 40);
    EXPECT_EQ(plays("click.mp3"), 1);
}

struct LayoutCase {
    const char* name;
    bool won;
    const char* titleFrame;
    std::vector<std::string> captions;  // in the menu's order
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class PopupLayoutTest : public EndGameTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PopupLayoutTest, ButtonsAndTitleArePlacedByTheImagesSizes) {
    const LayoutCase& c = GetParam();
    ASSERT_NE(endLevel(20, c.won), nullptr);
    EXPECT_TRUE(layer()->endLayer->isVisible());
    EXPECT_TRUE(layer()->isGameOver);
    EXPECT_FALSE(layer()->hudMenu->isVisible());
    EXPECT_EQ(captions(), c.captions);

    const engine::Size box = frameSize("bg_pop_exit.png");
    const float title = frameSize(c.titleFrame).height;
    // All three buttons share one picture, so a single height is enough to work out the whole
    // column.
    const float buttonHeight = frameSize("button_pop.png").height;
    engine::Sprite* background = childWithFrame(layer()->endLayer, "bg_pop_exit.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPosition(), Vec2(0, 0));
    EXPECT_EQ(layer()->endLayer->getContentSize(), box);
    engine::Sprite* titleSprite = childWithFrame(background, c.titleFrame);
    ASSERT_NE(titleSprite, nullptr);
    // The won title hangs half its height plus 20 below the top edge, the lost one its full height plus 20.
    const float titleY = c.won ? box.height - title / 2 - 20 : box.height - title - 20;
    EXPECT_EQ(titleSprite->getPosition(), Vec2(box.width / 2, titleY));
    EXPECT_EQ(popupMenu()->getPosition(), Vec2(0, 0));

    // The top button stands just above the centre line; the won popup stacks them without gaps,
    // the lost one leaves 10 units between its two.
    const float top = buttonHeight / 2;
    if (c.won) {
        EXPECT_EQ(button("Next")->getPosition(), Vec2(0, top));
        EXPECT_EQ(button("Level")->getPosition(), Vec2(0, top - buttonHeight));
        EXPECT_EQ(button("Retry")->getPosition(), Vec2(0, top - 2 * buttonHeight));
    } else {
        EXPECT_EQ(button("Retry")->getPosition(), Vec2(0, top));
        EXPECT_EQ(button("Level")->getPosition(), Vec2(0, top - buttonHeight - 10));
    }
    // The last caption is the top button in both outcomes, Next or Retry. Its place on the screen
    // shows that the popup's origin is at (240, 400).
    EXPECT_EQ(popupMenu()->convertToWorldSpace(button(c.captions.back())->getPosition()), Vec2(240, 400 + top));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PopupLayoutTest,
                         ::testing::Values(LayoutCase{"Won", true, "title_complete.png", {"Level", "Retry", "Next"}},
                                           LayoutCase{"Lost", false, "title_failed.png", {"Level", "Retry"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndGameTest, TheTitleAndTheButtonsFadeIn) {
    ASSERT_NE(endLevel(20, true), nullptr);
    engine::Sprite* background = childWithFrame(layer()->endLayer, "bg_pop_exit.png");
    engine::Sprite* title = childWithFrame(background, "title_complete.png");
    // The checks follow the order of the fades: Next is solid from the start, Level and Retry are
    // still fading after the first frame and done 0.2 seconds later, and the title needs longer
    // than that but is solid after half a second in all.
    EXPECT_LT(title->getOpacity(), 255);
    EXPECT_LT(button("Level")->getOpacity(), 255);
    EXPECT_LT(button("Retry")->getOpacity(), 255);
    EXPECT_EQ(button("Next")->getOpacity(), 255);
    driver().advanceSeconds(0.2);
    EXPECT_EQ(button("Level")->getOpacity(), 255);
    EXPECT_EQ(button("Retry")->getOpacity(), 255);
    EXPECT_LT(title->getOpacity(), 255);
    driver().advanceSeconds(0.3);
    EXPECT_EQ(title->getOpacity(), 255);
}

TEST_F(EndGameTest, ThePopupTakesTheTutorialHandAwayOnLevelsOneToSix) {
    const struct {
        int level;
        bool handKept;
    } cases[] = {{1, false}, {6, false}, {7, true}, {20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ASSERT_NE(endLevel(c.level, false), nullptr);
        EXPECT_EQ(childWithFrame(layer()->boardNode, "left.png") != nullptr, c.handKept);
        // The pointer has to be cleared along with the node, or later code could reach a hand that
        // is gone.
        EXPECT_EQ(layer()->handSprite != nullptr, c.handKept);
        // The level is lost on purpose: Retry then starts the same level again, and the hand must
        // be back even where the popup had taken it away.
        tapButton("Retry");
        EXPECT_NE(childWithFrame(layer()->boardNode, "left.png"), nullptr) << "every level start puts a hand up";
    }
}

TEST_F(EndGameTest, PlayingLevelOneToItsEndOpensTheWonPopupAndNextGoesOn) {
    store()->setIntegerForKey("level", 1);
    ASSERT_NE(startLevel(1), nullptr);
    // The board has to come to rest before the drag, which is the single move made before the
    // level is left to run to its end.
    settle();
    drag(0, 1, 0, 2);
    ASSERT_GE(runToEnd(), 0);
    driver().advanceFrames(1);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Level", "Retry", "Next"}));
    EXPECT_EQ(plays("win.mp3"), 1);
    EXPECT_EQ(storedLevel(), 2) << "the win alone opens the next level";
    tapButton("Next");
    EXPECT_EQ(layer()->currentLevel, 2);
    // Next must not raise the stored level a second time: the win took it from 1 to 2, and opening
    // level 2 leaves it there.
    EXPECT_EQ(storedLevel(), 2);
}

}  // namespace
