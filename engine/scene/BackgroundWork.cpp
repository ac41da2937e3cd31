#include "engine/scene/BackgroundWork.h"

#include <system_error>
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
    if (!runsAtOnce_ && !worker_.joinable()) {
        try {
            worker_ = std::thread([this] { workOff(); });
        } catch (const std::system_error&) {
            // No thread can be started here (a page built without threads): the work runs at once.
            runsAtOnce_ = true;
        }
    }
    if (runsAtOnce_) {
        if (std::function<void()> handedBack = piece()) scheduler->performFunctionInMainThread(std::move(handedBack));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({std::move(piece), scheduler});
    }
    changed_.notify_all();
}

void BackgroundWork::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

BackgroundWork::~BackgroundWork() {
    std::deque<Queued> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundWork::workOff() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        std::function<void()> handedBack;
        try {
            handedBack = next.piece();
            // The piece goes here, on the worker: by now it holds only what it was given to work on.
            next.piece = nullptr;
        } catch (...) {
            // Whatever the piece still holds is let go on the main thread.
            handedBack = [unfinished = std::move(next.piece)] {};
        }
        if (handedBack) next.scheduler->performFunctionInMainThread(std::move(handedBack));
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace engine
