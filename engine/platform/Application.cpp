#include "engine/platform/Application.h"

#include "engine/network/HttpClient.h"
#include "engine/platform/Backend.h"
#include "engine/platform/GLView.h"
#include "engine/scene/BackgroundWork.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
Application* currentApplication = nullptr;
}  // namespace

Application* Application::getInstance() { return currentApplication; }

Application::Application() { currentApplication = this; }

Application::~Application() {
    if (currentApplication == this) currentApplication = nullptr;
}

void Application::initGLContextAttrs() {}
void Application::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }
void Application::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }

bool Application::launch(Backend& backend) {
    Director* director = Director::getInstance();
    director->setBackend(&backend);
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return false;
    GLView* view = director->getOpenGLView();
    return backend.open(view ? view->getViewName() : "", director->getWinSize());
}

bool Application::step() {
    Director* director = Director::getInstance();
    director->mainLoop();
    return !director->isEndRequested();
}

void Application::shutdown() {
    network::HttpClient::destroyInstance();
    BackgroundWork::destroyInstance();
}

int Application::run(Backend& backend, uint64_t maxFrames) {
    if (!launch(backend)) return 1;
    Director* director = Director::getInstance();
    for (uint64_t frame = 0; !director->isEndRequested() && (maxFrames == 0 || frame < maxFrames); ++frame) {
        double start = backend.now();
        step();
        backend.waitForNextFrame(start, director->getAnimationInterval());
    }
    shutdown();
    return 0;
}

}  // namespace engine
