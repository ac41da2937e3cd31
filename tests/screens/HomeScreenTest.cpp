// The home screen and the quit popup over it: buttons, the sound switch, the banners, and the
// popup opened and closed by the back key and by its own buttons.
#include "screens/MainScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemImage.h"
#include "play/PlayLayer.h"
#include "screens/LevelMenuLayer.h"
#include "screens/QuitScene.h"
#include "settings/StageManager.h"
#include "tests/promo/PromoFixture.h"

namespace {

enum Button { kPlay, kInvite, kStore, kSound };
const char* const kEffects[] = {"click.mp3", "move.mp3", "lose.mp3", "win.mp3", "break.mp3"};

class HomeScreenTest : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        // As the loading screen leaves it: the main atlas stays loaded.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"));
    }

    // Shows a new home screen with `records` promotion records whose images are stored.
    MainScene* showHome(int records = 0) {
        fillContext("http://127.0.0.1:1", records);
        storeRecordImages(records);
        driver().runScene(MainScene::scene());
        return runningScreen<MainScene>();
    }

    static engine::Menu* menuOf(engine::Node* screen) {
        for (engine::Node* child : screen->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu;
        return nullptr;
    }
    static LayerAds* bannerOf(engine::Node* screen) {
        for (engine::Node* child : screen->getChildren())
            if (auto* banner = dynamic_cast<LayerAds*>(child)) return banner;
        return nullptr;
    }
    static engine::MenuItem* item(engine::Node* screen, int index) {
        return static_cast<engine::MenuItem*>(menuOf(screen)->getChildren().at(index));
    }
    // Taps the middle of `node` on screen.
    void tapNode(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        driver().tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
    int clicks() { return driver().audio().countPlays("click.mp3"); }
    // The game's calls into the host, by method name, oldest first.
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> methods;
        for (const auto& call : allHostCalls()) methods.push_back(call.method);
        return methods;
    }
};

TEST_F(HomeScreenTest, PlayOpensThePacksUntilALevelIsWonAndThenTheHighestLevel) {
    const struct {
        int stored;
        bool packs;
    } cases[] = {{1, true}, {2, false}, {57, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored > 1) StageManager::setCurentLevel(c.stored);
        driver().audio().clear();
        MainScene* home = showHome();
        tapNode(item(home, kPlay));
        EXPECT_EQ(clicks(), 1);
        if (c.packs) {
            EXPECT_NE(runningScreen<LevelMenuLayer>(), nullptr);
        } else {
            auto* play = runningScreen<PlayLayer>();
            ASSERT_NE(play, nullptr);
            EXPECT_EQ(play->currentLevel, c.stored);
        }
    }
}

TEST_F(HomeScreenTest, InviteAndStoreClickThenCallTheHost) {
    const struct {
        Button button;
        const char* method;
    } cases[] = {{kInvite, "inviteFB"}, {kStore, "rateApp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        MainScene* home = showHome();
        driver().audio().clear();
        const size_t before = hostMethods().size();
        tapNode(item(home, c.button));
        EXPECT_EQ(clicks(), 1);
        ASSERT_EQ(hostMethods().size(), before + 1);
        EXPECT_EQ(hostMethods().back(), c.method);
        EXPECT_EQ(runningScreen<MainScene>(), home);
    }
}

TEST_F(HomeScreenTest, TheSoundButtonShowsAndSwitchesTheSetting) {
    const struct {
        bool on;
        int clicksWhenSwitched;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on);
        StageManager::setSoundPlay(c.on);
        MainScene* home = showHome();
        engine::MenuItemImage* sound = home->getSoundItem();
        EXPECT_EQ(sound->isSelected(), !c.on) << "the off picture shows while sound is off";
        driver().audio().clear();
        tapNode(sound);
        EXPECT_EQ(StageManager::GetSoundPlay(), !c.on);
        EXPECT_EQ(sound->isSelected(), c.on);
        EXPECT_EQ(clicks(), c.clicksWhenSwitched);
    }
}

TEST_F(HomeScreenTest, WithSoundOffTheButtonsMakeNoSound) {
    StageManager::setSoundPlay(false);
    for (Button button : {kInvite, kStore, kPlay}) {
        MainScene* home = showHome();
        tapNode(item(home, button));
    }
    EXPECT_TRUE(driver().audio().plays().empty());
}

TEST_F(HomeScreenTest, TheEffectsArePreloadedInOrderAtFullVolume) {
    engine::AudioEngine::setEffectsVolume(0.25f);
    StageManager::setSoundPlay(false);
    showHome();
    EXPECT_EQ(driver().audio().preloads().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NE(driver().audio().preloads()[i].find(kEffects[i]), std::string::npos) << kEffects[i];
    EXPECT_EQ(engine::AudioEngine::getEffectsVolume(), 1.0f);
}

TEST_F(HomeScreenTest, ButtonsHangBelowTheTitleInTwoRows) {
    MainScene* home = showHome();
    engine::Node* title = home->getChildren()[1];
    const float titleBottom = title->getPositionY() - title->getContentSize().height * 1.5f;
    EXPECT_EQ(item(home, kPlay)->getPosition(), engine::Vec2(240, titleBottom));
    const float rowY = titleBottom - item(home, kPlay)->getContentSize().height * 1.5f - 30;
    EXPECT_EQ(item(home, kInvite)->getPosition(), engine::Vec2(120, rowY));
    EXPECT_EQ(item(home, kStore)->getPosition(), engine::Vec2(360, rowY));
    EXPECT_EQ(item(home, kSound)->getPosition(), engine::Vec2(240, rowY));
}

TEST_F(HomeScreenTest, TheBannerShowsTheNextRecordAtTheTop) {
    MainScene* home = showHome(3);
    LayerAds* banner = bannerOf(home);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(Context::getInstance()->currentAds, 1);
    EXPECT_EQ(banner->getAds(), Context::getInstance()->listAds[1].get());
    EXPECT_EQ(banner->getPosition(), engine::Vec2(0, 800 - 225 + 10));
    EXPECT_EQ(banner->getPathImage(), "icon1.png");
}

TEST_F(HomeScreenTest, WithoutRecordsNeitherScreenHasABannerAndTheIndexStays) {
    MainScene* home = showHome(0);
    EXPECT_EQ(bannerOf(home), nullptr);
    driver().pressBack();
    ASSERT_NE(QuitScene::instance, nullptr);
    EXPECT_EQ(bannerOf(QuitScene::instance), nullptr);
    EXPECT_EQ(Context::getInstance()->currentAds, 0);
}

TEST_F(HomeScreenTest, TheBackKeyOpensAndClosesThePopupWhoseBannerAdvancesEachTime) {
    MainScene* home = showHome(3);
    driver().pressBack();
    QuitScene* first = QuitScene::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Context::getInstance()->isShowPopup);
    EXPECT_EQ(first->getParent(), engine::Director::getInstance()->getRunningScene());
    EXPECT_EQ(first->getLocalZOrder(), 2);
    ASSERT_NE(bannerOf(first), nullptr);
    EXPECT_EQ(bannerOf(first)->getAds(), Context::getInstance()->listAds[2].get());
    EXPECT_EQ(bannerOf(first)->getPathImage(), "exit2.png");
    EXPECT_EQ(bannerOf(first)->getPosition(), engine::Vec2(60, 800.0f / 3 + 20));

    driver().pressBack();
    EXPECT_EQ(QuitScene::instance, nullptr);
    EXPECT_FALSE(Context::getInstance()->isShowPopup);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bg_quit.png"), nullptr);
    EXPECT_EQ(runningScreen<MainScene>(), home);

    driver().pressBack();
    ASSERT_NE(QuitScene::instance, nullptr);
    EXPECT_EQ(bannerOf(QuitScene::instance)->getAds(), Context::getInstance()->listAds[0].get());
}

TEST_F(HomeScreenTest, WhileThePopupIsOpenTheHomeButtonsDoNothing) {
    MainScene* home = showHome();
    driver().pressBack();
    ASSERT_TRUE(Context::getInstance()->isShowPopup);
    driver().audio().clear();
    const size_t callsBefore = hostMethods().size();
    for (Button button : {kInvite, kStore, kSound, kPlay}) tapNode(item(home, button));
    EXPECT_TRUE(driver().audio().plays().empty());
    EXPECT_EQ(hostMethods().size(), callsBefore);
    EXPECT_TRUE(StageManager::GetSoundPlay());
    EXPECT_EQ(runningScreen<MainScene>(), home);
}

TEST_F(HomeScreenTest, ThePopupsButtonsCloseItOrEndTheGameSilently) {
    const struct {
        int index;  // in the popup's menu: cancel, exit, try
        const char* name;
        bool ends;
    } cases[] = {{0, "cancel", false}, {2, "try", false}, {1, "exit", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showHome(2);
        driver().pressBack();
        QuitScene* popup = QuitScene::instance;
        ASSERT_NE(popup, nullptr);
        engine::Menu* menu = menuOf(popup);
        ASSERT_EQ(menu->getChildrenCount(), 3u);
        for (engine::Node* button : menu->getChildren()) {
            EXPECT_EQ(button->getPositionY(), 220);
            EXPECT_EQ(button->getScale(), 1.5f);
        }
        driver().audio().clear();
        tapNode(menu->getChildren()[c.index]);
        EXPECT_TRUE(driver().audio().plays().empty());
        EXPECT_EQ(engine::Director::getInstance()->isEndRequested(), c.ends);
        EXPECT_EQ(QuitScene::instance == nullptr, !c.ends);
        EXPECT_EQ(Context::getInstance()->isShowPopup, c.ends);
        EXPECT_NE(runningScreen<MainScene>(), nullptr);
    }
}

TEST_F(HomeScreenTest, WithThePopupOpenBothBannersShareOneCountdown) {
    showHome(3);
    driver().advanceSeconds(3);
    driver().pressBack();
    ASSERT_EQ(Context::getInstance()->currentAds, 2);
    // About 7 s were left; two banners take them in about 3.5 s.
    driver().advanceSeconds(3.3);
    EXPECT_EQ(Context::getInstance()->currentAds, 2);
    driver().advanceSeconds(0.4);
    EXPECT_EQ(Context::getInstance()->currentAds, 0);
}

}  // namespace
