// Timers and per-frame callbacks on the main thread, and the queue of work handed back
// from other threads.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // Calls `callback` every `interval` seconds (0: every frame) while `target` runs
    // (a null target: always). The same target and key replace an earlier callback.
    void schedule(Node* target, Callback callback, float interval, const std::string& key);
    // Calls `callback` once after `delay` seconds.
    void scheduleOnce(Node* target, Callback callback, float delay, const std::string& key);
    // Stops the callback of `target` and `key`, every callback of `target`, or every callback.
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();

    // Runs the timers that are due, in the order they were scheduled, with the frame time.
    void update(float dt);

    // Queues work from any thread; it runs on the main thread during the next frame.
    void performFunctionInMainThread(std::function<void()> function);
    // Runs the queued work (the frame loop calls it once a frame).
    void runFunctionsFromOtherThreads();
    // Whether work is queued for the next frame.
    bool hasQueuedFunctions();
    // Calls `listener` (on the queuing thread) whenever work is queued, so that a frame loop
    // waiting at rest runs it at once; null stops the calls.
    void setQueueListener(std::function<void()> listener);

    // Seconds until the next interval timer of a running target is due; infinity when none is
    // (per-frame callbacks do not count).
    double getTimeToNextTimer() const;

private:
    struct Timer {
        Node* target = nullptr;
        std::string key;
        // Shared so that a firing needs no copy of the function yet survives its own rescheduling.
        std::shared_ptr<const Callback> callback;
        float interval = 0;
        bool once = false;
        double elapsed = 0;
        bool removed = false;
    };

    Timer* find(Node* target, const std::string& key);

    std::vector<Timer> timers_;
    std::vector<Timer> added_;  // scheduled while update runs; they join after it
    bool updating_ = false;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
    std::function<void()> queueListener_;
};

}  // namespace engine
