#include "app/desktop/DesktopApp.h"

#include <utility>

#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "play/PlayLayer.h"
#include "screens/LevelLayer.h"
#include "screens/LevelMenuLayer.h"
#include "screens/LoadingScene.h"
#include "settings/StageManager.h"

namespace {

// The grid of the first pack, opened as the level-pack screen opens it.
constexpr int kFirstLevel = 1;

// The scene of a start screen that replaces the loading screen, or nullptr for none.
engine::Scene* startSceneNamed(const std::string& name) {
    if (name == "packs") return LevelMenuLayer::createScene();
    if (name == "grid") return LevelLayer::createScene(kFirstLevel, true);
    if (name == "play") return PlayLayer::createScene(StageManager::getCurentLevel());
    return nullptr;
}

}  // namespace

DesktopApp::DesktopApp(std::string startScreen) : startScreen_(std::move(startScreen)) {}

DesktopApp::~DesktopApp() {
    std::lock_guard<std::mutex> lock(held_->mutex);
    held_->answers.clear();
}

bool DesktopApp::applicationDidFinishLaunching() {
    const bool normalStart = startScreen_.empty() || startScreen_ == "home";
    if (!normalStart) {
        // Set before the loading screen sends its request, which is the first.
        engine::network::HttpClient::getInstance()->setMainThreadDispatcher(
            [held = held_](std::function<void()> answer) {
                std::lock_guard<std::mutex> lock(held->mutex);
                held->answers.push_back(std::move(answer));
            });
    }
    if (!GameApp::applicationDidFinishLaunching()) return false;
    if (normalStart || startScreen_ == "loading") return true;
    // Put up at the first frame, once the window is open: the atlases it needs are decoded then,
    // so that its pictures go to the renderer as they are made.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([screen = startScreen_] {
        LoadingScene::loadAtlases();
        if (engine::Scene* scene = startSceneNamed(screen)) engine::Director::getInstance()->replaceScene(scene);
    });
    return true;
}
