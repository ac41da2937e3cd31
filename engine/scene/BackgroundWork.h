// Work kept off the frame: pieces run one after another on a worker thread, and what each one
// returns runs on the main thread in a later frame, in the frame's phase of work handed back from
// other threads (see Director::mainLoop).
#pragma once
#include <functional>
#include <utility>

#include "engine/base/WorkerThread.h"

namespace engine {

class Scheduler;

class BackgroundWork {
public:
    // A piece of work; the function it returns (empty: none) is run on the main thread.
    using Piece = std::function<std::function<void()>()>;

    // The shared worker, created on first use.
    static BackgroundWork* getInstance();
    // Waits for the piece running and stops the worker; the pieces still queued are dropped, and
    // nothing more is handed back. Call on the main thread while the Director still exists.
    static void destroyInstance();

    // From now on runs each piece at once on the main thread as it is posted, its result still
    // handed back through the frame's queue (true), or on the worker thread (false, the default).
    // Headless runs take the former, so that the same frames always give the same screens.
    void setRunsAtOnce(bool atOnce) { runsAtOnce_ = atOnce; }
    // Queues `piece`; call on the main thread.
    void post(Piece piece);
    // Runs `work` in the background, then `done` with its result on the main thread.
    template <typename Result>
    void run(std::function<Result()> work, std::function<void(Result)> done);
    // Blocks until no piece is queued or running.
    void waitUntilIdle();

private:
    BackgroundWork() = default;
    ~BackgroundWork() = default;

    bool runsAtOnce_ = false;
    WorkerThread worker_;
};

template <typename Result>
void BackgroundWork::run(std::function<Result()> work, std::function<void(Result)> done) {
    // `done` only passes through the worker, moved: whatever it holds is let go on the main thread.
    post([work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
        return [result = work(), done = std::move(done)]() mutable { done(std::move(result)); };
    });
}

}  // namespace engine
