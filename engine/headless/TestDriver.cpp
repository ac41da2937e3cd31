/*
 * Runs the real Director against a HeadlessBackend, one simulated frame at a time. Input goes into
 * the backend's queue, and advanceFrames() then runs the main loop and moves the clock, so a touch
 * call returns after its frame has run. The director is a process-wide singleton that the
 * constructor replaces and the destructor destroys, so only one driver can be in use at a time.
 */
#include "engine/headless/TestDriver.h"

#include <cmath>

#include "engine/network/HttpClient.h"
#include "engine/platform/GLView.h"
#include "engine/scene/BackgroundWork.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr double kFrameInterval = 1.0 / 60;
}  // namespace

TestDriver::TestDriver(Size designArea) {
    // Drops any director left from earlier use, so that no scene or setting carries over.
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setBackend(&backend_);
    GLView* view = GLView::create("headless");
    view->setDesignResolutionSize(designArea.width, designArea.height, ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    director->setContentScaleFactor(1.5f);
    director->setAnimationInterval(kFrameInterval);
    backend_.open("headless", director->getWinSize());
    BackgroundWork::getInstance()->setRunsAtOnce(true);
}

TestDriver::~TestDriver() {
    // Responses still in flight must not reach a scheduler that is about to go.
    network::HttpClient::destroyInstance();
    BackgroundWork::destroyInstance();
    Director::destroyInstance();
}

void TestDriver::runScene(Scene* scene) {
    Director* director = Director::getInstance();
    // The first scene has nothing to replace, so it starts the director instead. The frame that
    // follows lets the change take effect before the caller looks.
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
    advanceFrames(1);
}

void TestDriver::advanceFrames(int frames) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        // Taken before the loop runs, because the backend sets its clock to start plus interval:
        // 60 frames from 0 end at about 1 second.
        double start = backend_.now();
        director->mainLoop();
        backend_.waitForNextFrame(start, director->getAnimationInterval());
    }
}

void TestDriver::advanceSeconds(double seconds) {
    // The small subtraction absorbs rounding error, so that a whole number of frames doesn't gain
    // an extra one. 0.5 s gives 30 frames, 0.51 s is 30.6 and gives 31, and 0 gives none.
    advanceFrames(static_cast<int>(std::ceil(seconds / kFrameInterval - 1e-9)));
}

void TestDriver::sendTouch(InputEvent::Type type, Vec2 location, int touchId) {
    InputEvent event;
    event.type = type;
    event.touchId = touchId;
    event.location = location;
    backend_.pushInput(event);
    advanceFrames(1);
}

void TestDriver::touchDown(Vec2 location, int touchId) { sendTouch(InputEvent::Type::TouchBegan, location, touchId); }
void TestDriver::touchMove(Vec2 location, int touchId) { sendTouch(InputEvent::Type::TouchMoved, location, touchId); }
void TestDriver::touchUp(Vec2 location, int touchId) { sendTouch(InputEvent::Type::TouchEnded, location, touchId); }
void TestDriver::touchCancel(Vec2 location, int touchId) {
    sendTouch(InputEvent::Type::TouchCancelled, location, touchId);
}

void TestDriver::tap(Vec2 location, int touchId) {
    touchDown(location, touchId);
    touchUp(location, touchId);
}

void TestDriver::pressBack() {
    InputEvent press;
    press.type = InputEvent::Type::KeyPressed;
    press.key = KeyCode::BACK;
    backend_.pushInput(press);
    // Copies the press to keep its key. Both events are queued before the single frame, in the
    // order they must arrive.
    InputEvent release = press;
    release.type = InputEvent::Type::KeyReleased;
    backend_.pushInput(release);
    advanceFrames(1);
}

}  // namespace engine
