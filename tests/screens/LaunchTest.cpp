// The application's launch, as on a device: view, atlas key, host set-up, context, then the
// loading screen, and the frame loop stopped and resumed by background and foreground.
#include "launch/GameApp.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "launch/AndroidEntry.h"
#include "screens/LoadingScene.h"
#include "screens/MainScene.h"
#include "tests/promo/PromoFixture.h"

namespace {

class LaunchTest : public PromoFixture {
protected:
    // The director as a device has it before launch: no view, other settings than the game's.
    static void undoViewSettings() {
        // Each value here differs from what the launch test expects later: scale 1 against 1.5, an
        // interval of 1/30 against 1/60, stats on against off, and context sizes of 1 against 8,
        // 8, 8, 8, 24, 8. An expectation can therefore hold only if the launch set the value
        // itself.
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(nullptr);
        director->setContentScaleFactor(1);
        director->setAnimationInterval(1.0 / 30);
        director->setDisplayStats(true);
        engine::GLView::setGLContextAttrs(engine::GLContextAttrs{1, 1, 1, 1, 1, 1});
        // A key left from earlier set-up could decrypt the atlases even if the launch never set
        // one.
        engine::clearAtlasKey();
    }
    // The event is only queued at first; the one frame advanced here delivers it. Callers must
    // count that frame: after a background event it must not raise the director's total, and after
    // a foreground event it comes on top of the frames they advance themselves.
    void sendLifecycle(engine::InputEvent::Type type) {
        engine::InputEvent event;
        event.type = type;
        driver().queue(event);
        driver().advanceFrames(1);
    }
};

TEST_F(LaunchTest, LaunchSetsTheViewAndKeyThenTheHostThenRunsTheLoadingScreen) {
    PromoServerProcess server;
    PromoConfig::setPromoUrl(server.baseUrl());
    undoViewSettings();
    // Both flags start at the failing value, so the test also fails if initAds is never called.
    bool sceneRanBeforeHostSetup = true;
    bool atlasLoadedBeforeHostSetup = true;
    // The observer must be in place before launch(), because the host call happens inside it and
    // the order can only be seen at that moment.
    engine::JniHelper::setCallObserver([&](const engine::JniHelper::HostCall& call) {
        if (call.method != "initAds") return;
        EXPECT_EQ(call.args, (std::vector<std::string>{build_settings::kAdUnit1, build_settings::kAdUnit2}));
        EXPECT_EQ(call.signature, "(Ljava/lang/String;Ljava/lang/String;)V");
        sceneRanBeforeHostSetup = engine::Director::getInstance()->getRunningScene() != nullptr;
        atlasLoadedBeforeHostSetup = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("loading.png");
    });

    GameApp app;
    ASSERT_TRUE(app.launch(driver().backend()));
    engine::Director* director = engine::Director::getInstance();
    EXPECT_FALSE(sceneRanBeforeHostSetup);
    EXPECT_FALSE(atlasLoadedBeforeHostSetup);
    EXPECT_EQ(driver().backend().title(), "Zorvanta");
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "Zorvanta");
    EXPECT_EQ(director->getWinSize(), engine::Size(480, 800));
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(director->getContentScaleFactor(), 1.5f);
    EXPECT_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(std::vector<int>({attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits, attrs.depthBits,
                                attrs.stencilBits}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(Context::getInstance()->currentScene, director->getRunningScene());
    // This also checks that the scene has exactly one child, since runningScreen gives nullptr for
    // any other number.
    EXPECT_NE(runningScreen<LoadingScene>(), nullptr);
    // The surface opens and shows the loading screen's logo before the atlases are decoded.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("btn_play.png"), nullptr);
    driver().advanceFrames(1);
    EXPECT_EQ(driver().backend().framesDrawn(), 1);
    EXPECT_EQ(driver().backend().lastFrame().size(), 1u) << "the logo";
    // The atlases load once the logo is shown; the encrypted atlases decrypted: the key came before them.
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("btn_play.png"), nullptr);

    // Runs the loading screen to its end, so that the request list below covers the whole way to
    // the main screen.
    ASSERT_TRUE(runUntil([] { return runningScreen<MainScene>() != nullptr; }));
    // The whole list is compared, so a repeated request or one for another path fails as well.
    EXPECT_EQ(serverPaths(server), std::vector<std::string>{"/Ads2/index.php"});
}

TEST_F(LaunchTest, BackgroundStopsTheFrameLoopAndForegroundResumesTheSameScreen) {
    fillContext("http://127.0.0.1:1", 2);
    storeRecordImages(2);
    // The test goes straight to the main screen, so no loading screen has loaded this atlas for
    // it.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"));
    GameApp app;
    driver().runScene(MainScene::scene());
    MainScene* home = runningScreen<MainScene>();
    driver().advanceSeconds(5);
    // Both readings are taken before the background event and serve as the baseline for the
    // stopped and the resumed half.
    const uint64_t frames = engine::Director::getInstance()->getTotalFrames();
    const float countdown = deltaTime;

    sendLifecycle(engine::InputEvent::Type::EnterBackground);
    driver().advanceSeconds(30);
    EXPECT_TRUE(engine::Director::getInstance()->isAnimationStopped());
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), frames);
    EXPECT_EQ(deltaTime, countdown);
    EXPECT_EQ(Context::getInstance()->currentAds, 1);

    sendLifecycle(engine::InputEvent::Type::EnterForeground);
    EXPECT_FALSE(engine::Director::getInstance()->isAnimationStopped());
    driver().advanceFrames(1);
    // Compares addresses: the screen must be the same object, not a new one of the same type.
    EXPECT_EQ(runningScreen<MainScene>(), home);
    EXPECT_GT(engine::Director::getInstance()->getTotalFrames(), frames);
    EXPECT_LT(deltaTime, countdown);
    // The countdown must move again but lose less than 0.1 over the few frames since the return,
    // so the 30 seconds in the background are not caught up in one step.
    EXPECT_GT(deltaTime, countdown - 0.1f);
    EXPECT_TRUE(driver().audio().plays().empty());
}

TEST_F(LaunchTest, TheEntryFunctionLogsItselfAndMakesTheOneApplication) {
    zorvanta_android_main(nullptr);
    EXPECT_EQ(driver().log().count("main: zorvanta_android_main"), 1);
    engine::Application* application = engine::Application::getInstance();
    EXPECT_NE(dynamic_cast<GameApp*>(application), nullptr);
    // A second call must keep the application made by the first, which the comparison of addresses
    // shows.
    zorvanta_android_main(nullptr);
    EXPECT_EQ(engine::Application::getInstance(), application);
}

}  // namespace
