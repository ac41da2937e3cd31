#include "engine/scene/BackgroundWork.h"

#include <utility>

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
BackgroundWork* sharedInstance = nullptr;
}  // namespace

BackgroundWork* BackgroundWork::getInstance() {
    if (!sharedInstance) sharedInstance = new BackgroundWork();
    return sharedInstance;
}

void BackgroundWork::destroyInstance() { delete std::exchange(sharedInstance, nullptr); }

void BackgroundWork::post(Piece piece) {
    // Looked up here, on the main thread: the worker never touches the Director.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // No thread can be started here (a page built without threads): the work runs at once.
    if (!runsAtOnce_ && !worker_.start()) runsAtOnce_ = true;
    if (runsAtOnce_) {
        if (std::function<void()> handedBack = piece()) scheduler->performFunctionInMainThread(std::move(handedBack));
        return;
    }
    worker_.post([piece = std::move(piece), scheduler]() mutable {
        std::function<void()> handedBack;
        try {
            handedBack = piece();
            // The piece goes here, on the worker: by now it holds only what it was given to work on.
            piece = nullptr;
        } catch (...) {
            // Whatever the piece still holds is let go on the main thread.
            handedBack = [unfinished = std::move(piece)] {};
        }
        if (handedBack) scheduler->performFunctionInMainThread(std::move(handedBack));
    });
}

void BackgroundWork::waitUntilIdle() { worker_.waitUntilIdle(); }

}  // namespace engine
