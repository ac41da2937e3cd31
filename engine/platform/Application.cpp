#include "engine/platform/Application.h"

#include "engine/network/HttpClient.h"
#include "engine/platform/Backend.h"
#include "engine/platform/GLView.h"
#include "engine/scene/BackgroundWork.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
Application* currentApplication = nullptr;
}  // namespace

Application* Application::getInstance() { return currentApplication; }

Application::Application() { currentApplication = this; }

Application::~Application() {
    // An application made later has taken the pointer over, and destroying the older one must
    // leave it registered.
    if (currentApplication == this) currentApplication = nullptr;
}

void Application::initGLContextAttrs() {}
void Application::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }
void Application::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }

bool Application::launch(Backend& backend) {
    Director* director = Director::getInstance();
    director->setBackend(&backend);
    // Work handed over from another thread ends a wait at rest (until shutdown, while the
    // backend surely exists).
    director->getScheduler()->setQueueListener([&backend] { backend.wake(); });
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
    if (Director* director = Director::peekInstance()) director->getScheduler()->setQueueListener(nullptr);
    network::HttpClient::destroyInstance();
    BackgroundWork::destroyInstance();
}

int Application::run(Backend& backend, uint64_t maxFrames) {
    if (!launch(backend)) return 1;
    Director* director = Director::getInstance();
    for (uint64_t frame = 0; !director->isEndRequested() && (maxFrames == 0 || frame < maxFrames); ++frame) {
        double start = backend.now();
        step();
        if (double rest = director->getRestWait(); rest > 0)
            backend.waitAtRest(start, director->getAnimationInterval(), rest);
        else
            // Work handed back from other threads runs while the frame is not yet due, and a screen
            // it puts up (or one that is already waiting) is shown without waiting out the frame.
            while (!director->hasPendingScene() && backend.waitForNextFrameOrWake(start, director->getAnimationInterval()))
                director->runWorkFromOtherThreads();
    }
    shutdown();
    return 0;
}

}  // namespace engine
