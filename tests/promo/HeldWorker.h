// The background worker run on its own thread, as in the program, and held: whatever is posted to
// it waits until release() (or the end of the scope), so that a test sees the frames go on meanwhile.
#pragma once
#include <functional>
#include <future>

#include "engine/scene/BackgroundWork.h"

class HeldWorker {
public:
    HeldWorker() {
        engine::BackgroundWork* work = engine::BackgroundWork::getInstance();
        work->setRunsAtOnce(false);
        work->post([held = held_.get_future().share()] {
            held.wait();
            return std::function<void()>();
        });
    }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;
    ~HeldWorker() { release(); }

    // Lets the worker go and waits until it has done everything posted to it.
    void release() {
        if (!released_) {
            held_.set_value();
            released_ = true;
        }
        engine::BackgroundWork::getInstance()->waitUntilIdle();
    }

private:
    std::promise<void> held_;
    bool released_ = false;
};
