/*
 * Sets the director up before the scene is created, since DemoScene lays its nodes out from its
 * own size while it is being built.
 */
#include "app/desktop/DemoApp.h"

#include "app/desktop/DemoScene.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"

bool DemoApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // A view set beforehand is kept and gets the same design size.
    if (!director->getOpenGLView()) director->setOpenGLView(engine::GLView::create("Zorvanta"));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->getOpenGLView()->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::EXACT_FIT);
    director->setContentScaleFactor(1.5f);
    DemoScene* scene = DemoScene::create();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}
