/*
 * Starts the game: it readies the view and the engine's settings, installs the screen routes, sets
 * up the host's ads and runs the loading screen as the first scene. A view that the director
 * already has is kept and only configured. After launch, the background and foreground hooks stop
 * and restart the animation.
 */
#include "launch/GameApp.h"

#include "BuildSettings.h"
#include "core/DesignArea.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/AtlasCodec.h"
#include "host/NativeUtils.h"
#include "promo/Context.h"
#include "screens/LoadingScene.h"
#include "screens/ScreenRoutes.h"

namespace {

const char* const kViewName = "Zorvanta";
constexpr double kFrameInterval = 1.0 / 60;
constexpr float kContentScaleFactor = 1.5f;

}  // namespace

bool GameApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (!view) {
        view = engine::GLView::create(kViewName);
        director->setOpenGLView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    // EXACT_FIT scales each axis by itself: a window of 1080 by 1920 shows the 480 by 800 area
    // 2.25 times as wide and 2.4 times as high.
    view->setDesignResolutionSize(kDesignArea.width, kDesignArea.height, engine::ResolutionPolicy::EXACT_FIT);
    director->setContentScaleFactor(kContentScaleFactor);
    ScreenRoutes::install();
    // Before any atlas is loaded: the loading screen loads the first ones.
    engine::setAtlasKey(build_settings::kAtlasKey);
    NativeUtils::setup();

    Context* context = Context::getInstance();
    engine::Scene* loading = LoadingScene::scene();
    context->currentScene = loading;
    director->runWithScene(loading);
    return true;
}

void GameApp::decodeAtlasesAhead() {
    // Set here too, because this can run before applicationDidFinishLaunching sets the key.
    engine::setAtlasKey(build_settings::kAtlasKey);
    LoadingScene::decodeAtlasesAhead();
}

void GameApp::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void GameApp::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

void GameApp::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}
