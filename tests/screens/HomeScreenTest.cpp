// The home screen and the quit popup over it: buttons, the sound switch, the banners, and the
// popup opened and closed by the back key and by its own buttons.
#include "screens/MainScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemImage.h"
#include "engine/textures/Image.h"
#include "play/PlayLayer.h"
#include "screens/LevelMenuLayer.h"
#include "screens/QuitScene.h"
#include "settings/StageManager.h"
#include "tests/promo/PromoFixture.h"

namespace {

// Each value is a button's index among the children of the home menu, as `item` uses it, so the
// order here must be the order in which the home screen adds its buttons.
enum Button { kPlay, kInvite, kStore, kSound };
// The home banner's box spans y 585 to 810; the title hangs 10 units below it.
constexpr float kTitleTop = 800 - 225 + 10 - 10;
// In the order the home screen must preload them: the preload test compares the two lists position
// by position.
const char* const kEffects[] = {"click.mp3", "move.mp3", "lose.mp3", "win.mp3", "break.mp3"};

// The helpers find the menu and the banner by type among a screen's direct children, so one set
// serves both the home screen and the quit popup. Buttons are then taken by their index in the
// menu.
class HomeScreenTest : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        // As the loading screen leaves it: the main atlas stays loaded.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"));
    }

    // Shows a new home screen with `records` promotion records whose images are stored.
    MainScene* showHome(int records = 0) {
        // The records and their images must be in place before the scene is built, because the
        // banner is made with it. With 0 records the home screen has no banner at all.
        fillContext("http://127.0.0.1:1", records);
        storeRecordImages(records);
        driver().runScene(MainScene::scene());
        return runningScreen<MainScene>();
    }

    // Looks at direct children only and takes the first menu; null when the screen has none.
    static engine::Menu* menuOf(engine::Node* screen) {
        for (engine::Node* child : screen->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu;
        return nullptr;
    }
    // Null when the screen was built without promotion records, which some tests expect.
    static LayerAds* bannerOf(engine::Node* screen) {
        for (engine::Node* child : screen->getChildren())
            if (auto* banner = dynamic_cast<LayerAds*>(child)) return banner;
        return nullptr;
    }
    // The screen must have a menu, and the cast is unchecked: every child of the menu is taken to
    // be a menu item.
    static engine::MenuItem* item(engine::Node* screen, int index) {
        return static_cast<engine::MenuItem*>(menuOf(screen)->getChildren().at(index));
    }
    // The middle of `node` on screen.
    static engine::Vec2 middleOf(engine::Node* node) {
        // The content size is the node's own, before scaling. Converting the local middle to world
        // space applies the scale and position of the node and its parents, so this also hits the
        // popup's buttons, which are drawn at 1.5.
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // Taps the middle of `node` on screen.
    void tapNode(engine::Node* node) { driver().tap(middleOf(node)); }
    // Counts since the audio record was last cleared, so a test clears it before the tap it wants
    // to measure.
    int clicks() { return driver().audio().countPlays("click.mp3"); }
    // The game's calls into the host, by method name, oldest first.
    std::vector<std::string> hostMethods() const {
        // The list is a copy made at each call: a size taken before a tap stays as it was and can
        // be compared with a later one.
        std::vector<std::string> methods;
        for (const auto& call : allHostCalls()) methods.push_back(call.method);
        return methods;
    }
    // Points the asset root at the game's assets without the files in `missing`.
    void useAssetsWithout(const std::set<std::string>& missing) {
        // The counter gives every call a folder of its own (assets-1, assets-2 and so on), so a
        // test that calls this in a loop does not run into the links of the round before.
        const std::string root = sandbox() + "/assets-" + std::to_string(++assetRoots_);
        std::filesystem::create_directories(root);
        for (const auto& entry : std::filesystem::directory_iterator(ZORVANTA_ASSET_DIR)) {
            const std::string name = entry.path().filename().string();
            // Links keep the generated assets in one place. A name in `missing` gets no link, so a
            // test may write its own file under that name without touching the real one.
            if (!missing.count(name)) std::filesystem::create_symlink(entry.path(), root + "/" + name);
        }
        engine::FileUtils::getInstance()->setAssetRoot(root);
        // Pictures loaded earlier would otherwise still come from the cache and hide that their
        // file is gone. The atlas frames are not dropped here.
        engine::TextureCache::getInstance()->removeAll();
    }

private:
    // Numbers the folders made by `useAssetsWithout`.
    int assetRoots_ = 0;
};

// Where one node stands: its anchor, position, scale and z-order.
struct Placement {
    // Only names the row in the trace of a failure.
    const char* name;
    engine::Node* node;
    engine::Vec2 anchor, position;
    float scale;
    int zOrder;
};

// The null check returns from this function alone: the rows after a missing node go unchecked, but
// the calling test carries on.
void expectPlacements(const std::vector<Placement>& placements) {
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.node, nullptr);
        EXPECT_EQ(p.node->getAnchorPoint(), p.anchor);
        EXPECT_EQ(p.node->getPosition(), p.position);
        EXPECT_EQ(p.node->getScale(), p.scale);
        EXPECT_EQ(p.node->getLocalZOrder(), p.zOrder);
    }
}

TEST_F(HomeScreenTest, PlayOpensThePacksUntilALevelIsWonAndThenTheHighestLevel) {
    // The first case stores nothing and so runs on the untouched settings. It has to stay first,
    // because a level stored by a later case would remain for the rounds after it.
    const struct {
        int stored;
        bool packs;
    } cases[] = {{1, true}, {2, false}, {57, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored > 1) StageManager::setCurentLevel(c.stored);
        // The rounds share one audio record, so without this the second round would count the
        // first one's click too.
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
        // The host calls add up over the rounds, so the check is for exactly one more than before,
        // and that the newest is the expected one.
        const size_t before = hostMethods().size();
        tapNode(item(home, c.button));
        EXPECT_EQ(clicks(), 1);
        ASSERT_EQ(hostMethods().size(), before + 1);
        EXPECT_EQ(hostMethods().back(), c.method);
        // The same screen object still runs: neither button leaves the home screen.
        EXPECT_EQ(runningScreen<MainScene>(), home);
    }
}

TEST_F(HomeScreenTest, TheSoundButtonShowsAndSwitchesTheSetting) {
    // Both click numbers are running totals since the audio was cleared. Starting with sound on,
    // the switching tap clicks (1) and the invite tap is then silent, so the total stays 1.
    // Starting with sound off, the switching tap is silent (0) and the invite tap clicks, which
    // makes 1.
    const struct {
        bool on;
        int clicksWhenSwitched;
        // After the switch, the invite button's tap follows the new setting at once.
        int clicksWithTheNextTap;
    } cases[] = {{true, 1, 1}, {false, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on);
        StageManager::setSoundPlay(c.on);
        MainScene* home = showHome();
        engine::MenuItemImage* sound = home->getSoundItem();
        // Selected stands for sound off, so the flag is the reverse of the setting before the tap
        // and after it.
        EXPECT_EQ(sound->isSelected(), !c.on) << "the off picture shows while sound is off";
        driver().audio().clear();
        tapNode(sound);
        EXPECT_EQ(StageManager::GetSoundPlay(), !c.on);
        EXPECT_EQ(sound->isSelected(), c.on);
        EXPECT_EQ(clicks(), c.clicksWhenSwitched);
        tapNode(item(home, kInvite));
        EXPECT_EQ(clicks(), c.clicksWithTheNextTap);
    }
}

// The menu unselects the button at the end of every press, also of one that switches nothing: the
// picture must still show the setting afterwards.
TEST_F(HomeScreenTest, TheSoundButtonsPictureAlwaysShowsTheSetting) {
    // Four ways to press the button without switching the sound.
    enum class Press { TapWithThePopupOpen, SlideOff, Cancel, HoldWhileAnotherFingerTaps };
    const struct {
        const char* name;
        bool on;
        Press press;
    } cases[] = {
        {"sound off, tapped with the quit popup open", false, Press::TapWithThePopupOpen},
        {"sound off, pressed and slid off", false, Press::SlideOff},
        {"sound off, pressed and cancelled", false, Press::Cancel},
        {"sound on, pressed and slid off", true, Press::SlideOff},
        {"sound off, held while a second finger taps it", false, Press::HoldWhileAnotherFingerTaps},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StageManager::setSoundPlay(c.on);
        MainScene* home = showHome();
        engine::MenuItemImage* sound = home->getSoundItem();
        const engine::Size size = sound->getContentSize();
        const engine::Vec2 centre = sound->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        switch (c.press) {
            case Press::TapWithThePopupOpen:
                // The first back key opens the popup and the second closes it, so the tap between
                // them lands on the sound button while the popup covers it.
                driver().pressBack();
                driver().tap(centre);
                driver().pressBack();
                break;
            case Press::SlideOff:
                driver().touchDown(centre);
                // The button is centred at x 240, so this point near the screen's lower left
                // corner is off it, and the release there must not count as a tap.
                driver().touchMove({10, 10});
                driver().touchUp({10, 10});
                break;
            case Press::Cancel:
                driver().touchDown(centre);
                driver().touchCancel(centre);
                break;
            case Press::HoldWhileAnotherFingerTaps:
                // Finger 0 keeps the button pressed while finger 1 taps the same spot. Finger 0
                // then slides off before lifting, so neither finger may switch the setting.
                driver().touchDown(centre, 0);
                driver().tap(centre, 1);
                driver().touchMove({10, 10}, 0);
                driver().touchUp({10, 10}, 0);
                break;
        }
        EXPECT_EQ(StageManager::GetSoundPlay(), c.on) << "nothing switched";
        // Looks at the two pictures themselves and not at `isSelected`, since what the player sees
        // is what must agree with the setting.
        EXPECT_EQ(sound->getNormalImage()->isVisible(), c.on) << "the on picture shows exactly while sound is on";
        EXPECT_EQ(sound->getSelectedImage()->isVisible(), !c.on) << "the off picture shows exactly while sound is off";
    }
}

TEST_F(HomeScreenTest, WithSoundOffTheButtonsMakeNoSound) {
    StageManager::setSoundPlay(false);
    // The audio record is not cleared between the rounds, so the single check after the loop
    // covers all three taps and the building of each screen.
    for (Button button : {kInvite, kStore, kPlay}) {
        MainScene* home = showHome();
        tapNode(item(home, button));
    }
    EXPECT_TRUE(driver().audio().plays().empty());
}

TEST_F(HomeScreenTest, TheEffectsArePreloadedInOrderAtFullVolume) {
    // Set away from full first, so that the 1.0 at the end can only come from the home screen
    // setting it.
    engine::AudioEngine::setEffectsVolume(0.25f);
    // Preloading must not depend on the setting: the player can turn the sound on later without
    // leaving the screen.
    StageManager::setSoundPlay(false);
    showHome();
    EXPECT_EQ(driver().audio().preloads().size(), 5u);
    // Searches for the name inside the entry, so an entry that holds a whole path matches as well.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NE(driver().audio().preloads()[i].find(kEffects[i]), std::string::npos) << kEffects[i];
    EXPECT_EQ(engine::AudioEngine::getEffectsVolume(), 1.0f);
}

TEST_F(HomeScreenTest, ButtonsHangBelowTheTitleInTwoRows) {
    MainScene* home = showHome();
    // The title is the second child, after the background.
    engine::Node* title = home->getChildren()[1];
    // The title is anchored at its top edge and drawn at 1.5, so its lower edge is one and a half
    // heights below its position. The play button starts exactly there.
    const float titleBottom = title->getPositionY() - title->getContentSize().height * 1.5f;
    EXPECT_EQ(item(home, kPlay)->getPosition(), engine::Vec2(240, titleBottom));
    // The play button is drawn at scale 1, yet the row leaves one and a half of its height plus 30
    // below its top. With a title 100 high and a play button 60 high, the title starts at 575,
    // play at 575 - 150 = 425 and the row at 425 - 90 - 30 = 305.
    const float rowY = titleBottom - item(home, kPlay)->getContentSize().height * 1.5f - 30;
    EXPECT_EQ(item(home, kInvite)->getPosition(), engine::Vec2(120, rowY));
    EXPECT_EQ(item(home, kStore)->getPosition(), engine::Vec2(360, rowY));
    EXPECT_EQ(item(home, kSound)->getPosition(), engine::Vec2(240, rowY));
}

TEST_F(HomeScreenTest, PicturesMenuAndBannerStandAsLaidOut) {
    MainScene* home = showHome(1);
    const auto& children = home->getChildren();
    // Background, title, menu and banner. The fourth exists only because the screen was given a
    // record.
    ASSERT_EQ(children.size(), 4u);
    engine::Node* title = children[1];
    const float playY = kTitleTop - title->getContentSize().height * 1.5f;
    const float rowY = playY - item(home, kPlay)->getContentSize().height * 1.5f - 30;
    // The banner's anchor reads as its middle, but its position is the lower left corner of its
    // box: from y 585 the box goes up 225 to 810, which is 10 above the screen's top edge.
    expectPlacements({
        {"background", children[0], {0, 0}, {0, 0}, 1, 0},
        {"title", title, {0.5f, 1}, {240, kTitleTop}, 1.5f, 0},
        {"menu", menuOf(home), {0, 0}, {0, 0}, 1, 1},
        {"play", item(home, kPlay), {0.5f, 1}, {240, playY}, 1, 0},
        {"invite", item(home, kInvite), {0.5f, 1}, {120, rowY}, 1, 0},
        {"store", item(home, kStore), {0.5f, 1}, {360, rowY}, 1, 0},
        {"sound", item(home, kSound), {0.5f, 1}, {240, rowY}, 1, 0},
        {"banner", bannerOf(home), {0.5f, 0.5f}, {0, 800 - 225 + 10}, 1, 1},
    });
}

// The box `node` is drawn in, in screen units.
engine::Rect drawnBox(const engine::Node* node) {
    // Converts two opposite corners, which is enough for a node that is not rotated. Taking the
    // smaller coordinate and the absolute difference keeps the box valid whichever corner ends up
    // lower.
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                        std::abs(high.y - low.y));
}

// Boxes that only touch do not overlap.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // The ranges must cross on both axes, and the comparisons are strict. The title's top at 575
    // is below the banner's lower edge at 585, so the test 585 < 575 fails and the two do not
    // overlap, however far they share the same x range.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

TEST_F(HomeScreenTest, AFullSizeBannerPictureCoversNeitherTheTitleNorAButton) {
    // Twice the box on each side: it is shrunk to fill the whole box.
    engine::Image picture;
    // The sums are whole numbers worked from left to right: 495 wide and 675 high. That is the
    // same 11 to 15 shape as the 165 by 225 box, so shrinking it to fit fills both sides.
    picture.width = 2 * 165 * 3 / 2;
    picture.height = 2 * 225 * 3 / 2;
    // Four bytes for each pixel, all the same, so the picture covers its whole area evenly.
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 4, 200);
    const std::vector<uint8_t> png = engine::encodePng(picture);
    // Does not go through `showHome`, which would store images of its own. With a single record
    // the next one is record 0 again, so the home banner reads icon0.png.
    fillContext("http://127.0.0.1:1", 1);
    writeFile(dataDir() + "/icon0.png", std::string(png.begin(), png.end()));
    driver().runScene(MainScene::scene());
    MainScene* home = runningScreen<MainScene>();
    ASSERT_NE(home, nullptr);
    LayerAds* banner = bannerOf(home);
    ASSERT_NE(banner, nullptr);
    // A banner that is not ready would have no picture to measure below.
    ASSERT_TRUE(banner->getIsReady());
    ASSERT_EQ(banner->getChildrenCount(), 1u);
    const engine::Rect shown = drawnBox(banner->getChildren()[0]);
    EXPECT_NEAR(shown.size.width, 165, 1) << "the picture fills its box";
    EXPECT_NEAR(shown.size.height, 225, 1);

    const std::pair<const char*, engine::Node*> parts[] = {
        {"title", home->getChildren()[1]}, {"play", item(home, kPlay)}, {"invite", item(home, kInvite)},
        {"store", item(home, kStore)},     {"sound", item(home, kSound)},
    };
    for (size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(parts[i].first);
        const engine::Rect box = drawnBox(parts[i].second);
        EXPECT_FALSE(overlap(box, shown)) << "under the banner picture";
        EXPECT_TRUE(box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= 480 && box.getMaxY() <= 800)
            << "off the screen";
        // Starting at i + 1 compares each pair once: 10 pairs for the 5 parts.
        for (size_t j = i + 1; j < std::size(parts); ++j)
            EXPECT_FALSE(overlap(box, drawnBox(parts[j].second))) << "under " << parts[j].first;
    }
}

TEST_F(HomeScreenTest, TheBannerShowsTheNextRecordAtTheTop) {
    MainScene* home = showHome(3);
    LayerAds* banner = bannerOf(home);
    ASSERT_NE(banner, nullptr);
    // The index starts at 0 and moves on before the banner picks its record, so with three records
    // the first home screen shows record 1.
    EXPECT_EQ(Context::getInstance()->currentAds, 1);
    // Compares addresses: the banner must point at the very record in the list, not at an equal
    // one.
    EXPECT_EQ(banner->getAds(), Context::getInstance()->listAds[1].get());
    EXPECT_EQ(banner->getPosition(), engine::Vec2(0, 800 - 225 + 10));
    // The home banner uses a record's icon picture; the popup's banner uses its exit picture, as
    // the back key test shows.
    EXPECT_EQ(banner->getPathImage(), "icon1.png");
}

TEST_F(HomeScreenTest, WithoutRecordsNeitherScreenHasABannerAndTheIndexStays) {
    MainScene* home = showHome(0);
    EXPECT_EQ(bannerOf(home), nullptr);
    driver().pressBack();
    ASSERT_NE(QuitScene::instance, nullptr);
    EXPECT_EQ(bannerOf(QuitScene::instance), nullptr);
    // No banner was made on either screen, so nothing moved the index on from 0.
    EXPECT_EQ(Context::getInstance()->currentAds, 0);
}

TEST_F(HomeScreenTest, TheBackKeyOpensAndClosesThePopupWhoseBannerAdvancesEachTime) {
    // With three records the home banner takes record 1, the first popup record 2, and the popup
    // opened after that wraps round to record 0.
    MainScene* home = showHome(3);
    driver().pressBack();
    QuitScene* first = QuitScene::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Context::getInstance()->isShowPopup);
    // The popup is a child of the scene already running, not a scene of its own, so the home
    // screen stays alive beneath it.
    EXPECT_EQ(first->getParent(), engine::Director::getInstance()->getRunningScene());
    EXPECT_EQ(first->getLocalZOrder(), 2);
    ASSERT_NE(bannerOf(first), nullptr);
    EXPECT_EQ(bannerOf(first)->getAds(), Context::getInstance()->listAds[2].get());
    EXPECT_EQ(bannerOf(first)->getPathImage(), "exit2.png");
    // The division must be in floating point: 800.0f / 3 + 20 is about 286.67, while whole numbers
    // would give 286.
    EXPECT_EQ(bannerOf(first)->getPosition(), engine::Vec2(60, 800.0f / 3 + 20));

    // The popup that `first` points to is gone after this, so the pointer is not used again.
    driver().pressBack();
    EXPECT_EQ(QuitScene::instance, nullptr);
    EXPECT_FALSE(Context::getInstance()->isShowPopup);
    // The popup's atlas frames leave the cache together with it.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bg_quit.png"), nullptr);
    EXPECT_EQ(runningScreen<MainScene>(), home);

    driver().pressBack();
    ASSERT_NE(QuitScene::instance, nullptr);
    EXPECT_EQ(bannerOf(QuitScene::instance)->getAds(), Context::getInstance()->listAds[0].get());
}

TEST_F(HomeScreenTest, ThePopupCoversTheScreenWithItsButtonsOnOneLineAndItsBannerAbove) {
    showHome(3);
    driver().pressBack();
    QuitScene* popup = QuitScene::instance;
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bg_quit.png"), nullptr);
    EXPECT_EQ(popup->getContentSize(), engine::Size(480, 800));
    engine::Menu* menu = menuOf(popup);
    ASSERT_EQ(menu->getChildrenCount(), 3u);
    // Each button is anchored at a different edge, so the positions hold whatever the widths are:
    // cancel starts at x 310, try ends at x 170, and exit is centred at 240, which is 70 from
    // either.
    expectPlacements({
        {"popup", popup, {0, 0}, {0, 0}, 1, 2},
        {"panel", popup->getChildren()[0], {0, 0}, {0, 0}, 1.5f, 0},
        {"menu", menu, {0, 0}, {0, 0}, 1, 0},
        {"cancel", menu->getChildren()[0], {0, 0}, {310, 220}, 1.5f, 0},
        {"exit", menu->getChildren()[1], {0.5f, 0}, {240, 220}, 1.5f, 0},
        {"try", menu->getChildren()[2], {1, 0}, {170, 220}, 1.5f, 0},
        {"banner", bannerOf(popup), {0.5f, 0.5f}, {60, 800.0f / 3 + 20}, 1, 1},
    });
}

TEST_F(HomeScreenTest, APopupBuiltButNeverShownLeavesNoInstanceBehind) {
    showHome();
    ASSERT_NE(QuitScene::getInstance(), nullptr);
    // Nothing holds it: the frame's release frees it.
    driver().advanceFrames(1);
    // The instance pointer has to be cleared when the popup is freed. If it still pointed at the
    // old one, the back key below would go by a popup that no longer exists.
    ASSERT_EQ(QuitScene::instance, nullptr);
    driver().pressBack();
    ASSERT_NE(QuitScene::instance, nullptr);
    EXPECT_TRUE(Context::getInstance()->isShowPopup);
    EXPECT_EQ(QuitScene::instance->getParent(), engine::Director::getInstance()->getRunningScene());
}

TEST_F(HomeScreenTest, AMissingPictureLeavesOnlyThatPartOut) {
    const struct {
        const char* name;
        std::set<std::string> missingFiles;
        // A missing home picture takes one child off the home screen and nothing off the popup.
        // Without the shared atlas the home screen is whole, while the popup loses its panel (3 -
        // 1 = 2 children) and all three buttons, though the empty menu itself remains.
        size_t homeChildren, homeButtons, popupChildren, popupButtons;
    } cases[] = {
        // Home: background, title, menu, banner. Popup: panel, menu, banner.
        {"no background", {"bg_home.jpg"}, 3, 4, 3, 3},
        {"no title", {"title_tesk.png"}, 3, 4, 3, 3},
        {"no shared atlas", {"drennic_common_p.plist", "drennic_common_p.pvr.ccz"}, 4, 4, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Context::getInstance()->initContext();
        // Has to come before the screen is built, since that is when its pictures are loaded.
        useAssetsWithout(c.missingFiles);
        MainScene* home = showHome(1);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->getChildrenCount(), c.homeChildren);
        ASSERT_NE(menuOf(home), nullptr);
        EXPECT_EQ(menuOf(home)->getChildrenCount(), c.homeButtons);
        EXPECT_NE(bannerOf(home), nullptr);
        // Without a title, the play button hangs from where the title would start.
        if (c.missingFiles.count("title_tesk.png")) {
            // With no title height to take off, the button's top is at 575 itself.
            EXPECT_EQ(item(home, kPlay)->getPosition(), engine::Vec2(240, kTitleTop));
        }
        const size_t before = hostMethods().size();
        tapNode(item(home, kInvite));
        ASSERT_EQ(hostMethods().size(), before + 1);
        EXPECT_EQ(hostMethods().back(), "inviteFB");

        driver().pressBack();
        QuitScene* popup = QuitScene::instance;
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(Context::getInstance()->isShowPopup);
        EXPECT_EQ(popup->getChildrenCount(), c.popupChildren);
        ASSERT_NE(menuOf(popup), nullptr);
        EXPECT_EQ(menuOf(popup)->getChildrenCount(), c.popupButtons);
        EXPECT_NE(bannerOf(popup), nullptr);
        // Even a popup left without buttons must close by the back key, or the player could not
        // get out of it.
        driver().pressBack();
        EXPECT_EQ(QuitScene::instance, nullptr);
        EXPECT_FALSE(Context::getInstance()->isShowPopup);
    }
}

// Without the main atlas (missing, or damaged so that it does not load) the home screen would
// have no button to leave by: it shows the alert box and ends the game.
TEST_F(HomeScreenTest, WithoutTheMainAtlasTheAlertBoxShowsAndTheGameEnds) {
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        // Takes away the frames that `SetUp` loaded. In the first round that is all that is done:
        // the files are still in the asset folder, and the home screen must notice that the frames
        // are not loaded.
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("vessimo.plist");
        if (damaged) {
            // Leaving the atlas file out matters here: with a link under that name, the write
            // below would go through it into the real asset.
            useAssetsWithout({"vessimo.pvr.ccz"});
            // The stream is a temporary, so the file is written out and closed by the end of this
            // statement, before the next one reads it.
            std::ofstream(engine::FileUtils::getInstance()->getAssetRoot() + "/vessimo.pvr.ccz") << "not an atlas";
            EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"));
        }
        // Alerts of the first round are still on the list in the second, hence the comparison with
        // the number before.
        const size_t alertsBefore = driver().alerts().size();
        driver().log().clear();
        showHome();
        ASSERT_EQ(driver().alerts().size(), alertsBefore + 1);
        EXPECT_EQ(driver().alerts().back().title, "Zorvanta");
        EXPECT_EQ(driver().alerts().back().message, "The game's pictures are missing or damaged. Please reinstall the game.");
        EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
        EXPECT_TRUE(driver().log().contains("home screen: the main atlas is missing or damaged"));
        EXPECT_TRUE(hostMethods().empty());
    }
}

TEST_F(HomeScreenTest, NeitherTheHomeScreenNorThePopupCallsTheHostUntilATap) {
    showHome(2);
    driver().pressBack();
    driver().pressBack();
    driver().advanceFrames(1);
    // Compares whole lists, so a failure prints the methods that were called.
    EXPECT_EQ(hostMethods(), std::vector<std::string>{});
}

TEST_F(HomeScreenTest, WhileThePopupIsOpenTheHomeButtonsDoNothing) {
    MainScene* home = showHome();
    driver().pressBack();
    ASSERT_TRUE(Context::getInstance()->isShowPopup);
    driver().audio().clear();
    const size_t callsBefore = hostMethods().size();
    // PLAY is tapped last: if it did act, it would leave the home screen, and the other buttons
    // could no longer be checked.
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
        // Exit is the last case because it leaves the popup open and the end of the game
        // requested, so no later round has to start in that state.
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
        // Sound is on here, as the setting starts, so the silence belongs to the popup's buttons
        // and not to the setting.
        EXPECT_TRUE(driver().audio().plays().empty());
        EXPECT_EQ(engine::Director::getInstance()->isEndRequested(), c.ends);
        // Exit ends the game without closing the popup: the instance and the popup flag are both
        // still set after it.
        EXPECT_EQ(QuitScene::instance == nullptr, !c.ends);
        EXPECT_EQ(Context::getInstance()->isShowPopup, c.ends);
        EXPECT_NE(runningScreen<MainScene>(), nullptr);
    }
}

TEST_F(HomeScreenTest, WithThePopupOpenBothBannersShareOneCountdown) {
    showHome(3);
    driver().advanceSeconds(3);
    driver().pressBack();
    // Opening the popup moved the index from 1 to 2. The countdown itself has not run out yet.
    ASSERT_EQ(Context::getInstance()->currentAds, 2);
    // About 7 s were left; two banners take them in about 3.5 s.
    driver().advanceSeconds(3.3);
    // After 3.3 s the two banners together have used 6.6 of the 7 s left. At 3.7 s they have used
    // 7.4, so the index moves on once, from 2 round to 0. A single banner would need the full 7 s.
    EXPECT_EQ(Context::getInstance()->currentAds, 2);
    driver().advanceSeconds(0.4);
    EXPECT_EQ(Context::getInstance()->currentAds, 0);
}

// A second finger while one holds a button or a banner, on home and in the quit popup: only the
// first press acts, as on every other button.
TEST_F(HomeScreenTest, ASecondFingersTapDoesNothingWhileOneHoldsAButtonOrABanner) {
    const struct {
        const char* name;
        bool inPopup;
        // Else the first finger holds a button: PLAY on home, cancel in the popup.
        bool holdsTheBanner;
    } cases[] = {
        {"home: PLAY held, banner tapped", false, false},
        {"home: banner held, PLAY tapped", false, true},
        {"popup: cancel held, banner tapped", true, false},
        {"popup: banner held, cancel tapped", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Context::getInstance()->initContext();
        MainScene* home = showHome(2);
        engine::Node* screen = home;
        if (c.inPopup) {
            driver().pressBack();
            screen = QuitScene::instance;
            ASSERT_NE(screen, nullptr);
        }
        driver().advanceFrames(1);
        LayerAds* banner = bannerOf(screen);
        ASSERT_NE(banner, nullptr);
        // On a banner that is not ready, a tap without effect would prove nothing.
        ASSERT_TRUE(banner->getIsReady());
        engine::Node* button = c.inPopup ? menuOf(screen)->getChildren()[0] : item(home, kPlay);
        const engine::Vec2 held = middleOf(c.holdsTheBanner ? banner : button);
        const engine::Vec2 tapped = middleOf(c.holdsTheBanner ? button : static_cast<engine::Node*>(banner));
        // Host calls are not cleared between the rounds, so the count from before the touches is
        // kept to compare with.
        const size_t opened = hostCalls("getOtherApp").size();

        // Finger 1 goes down and up entirely while finger 0 holds. Finger 0 then lifts where it
        // pressed, which completes its own tap, so exactly one of the two targets acts.
        driver().touchDown(held, 0);
        driver().touchDown(tapped, 1);
        driver().touchUp(tapped, 1);
        driver().touchUp(held, 0);
        EXPECT_EQ(hostCalls("getOtherApp").size(), opened + (c.holdsTheBanner ? 1 : 0));
        // An absolute count, unlike the one above, because `clearSent` empties this record at the
        // end of every round.
        EXPECT_EQ(sentWithTag("click").size(), c.holdsTheBanner ? 1u : 0u);
        const bool buttonActed = !c.holdsTheBanner;
        if (c.inPopup) {
            // Cancel acting means the popup is gone; if the banner was held instead, the popup
            // must still be open.
            EXPECT_EQ(QuitScene::instance == nullptr, buttonActed);
        } else {
            // PLAY acting opens the packs, because no level has been won in this test.
            EXPECT_EQ(runningScreen<LevelMenuLayer>() != nullptr, buttonActed);
        }
        clearSent();
    }
}

}  // namespace
