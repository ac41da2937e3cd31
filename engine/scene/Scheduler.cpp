/*
 * Fires due callbacks once per update() and separately carries work from other threads to the main
 * one. Stopping a timer only marks it, and timers added during update() wait in a second list, so
 * the list being walked keeps its size and references into it stay valid. The timer lists have no
 * lock and belong to the main thread; the mutex guards the work queue and its listener.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Absorbs rounding in summed frame times: a 0.5 second timer at 0.499995 fires now instead of a
// frame late.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Scheduler::Timer* Scheduler::find(Node* target, const std::string& key) {
    for (auto* list : {&timers_, &added_})
        for (Timer& timer : *list)
            if (!timer.removed && timer.target == target && timer.key == key) return &timer;
    return nullptr;
}

void Scheduler::schedule(Node* target, Callback callback, float interval, const std::string& key) {
    // A replaced timer keeps its elapsed time and its place in the firing order.
    if (Timer* existing = find(target, key)) {
        existing->callback = std::make_shared<const Callback>(std::move(callback));
        existing->interval = interval;
        existing->once = false;
        return;
    }
    Timer timer{target, key, std::make_shared<const Callback>(std::move(callback)), interval, false, 0, false};
    (updating_ ? added_ : timers_).push_back(std::move(timer));
}

void Scheduler::scheduleOnce(Node* target, Callback callback, float delay, const std::string& key) {
    schedule(target, std::move(callback), delay, key);
    // The lookup cannot fail, as schedule() has just stored or replaced this very entry.
    find(target, key)->once = true;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto* list : {&timers_, &added_})
        for (Timer& timer : *list)
            if (timer.target == target && timer.key == key) timer.removed = true;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto* list : {&timers_, &added_})
        for (Timer& timer : *list)
            if (timer.target == target) timer.removed = true;
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &added_})
        for (Timer& timer : *list) timer.removed = true;
}

void Scheduler::update(float dt) {
    updating_ = true;
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].removed) continue;
        Node* target = timers_[i].target;
        // Time does not build up while the target is off stage, so the timer resumes where it left
        // off.
        if (target && !target->isRunning()) continue;
        Timer& timer = timers_[i];
        timer.elapsed += dt;
        if (timer.interval > 0 && timer.elapsed + kTimeEpsilon < timer.interval) continue;
        float passed = timer.interval > 0 ? static_cast<float>(timer.elapsed) : dt;
        // Starts again from zero without carrying the excess: at 0.3 second frames a 0.5 second
        // timer fires at 0.6, is passed 0.6, and next fires 0.6 later.
        timer.elapsed = 0;
        // Marked before the call, so a callback that schedules its own key again gets a new timer
        // instead of reviving this one.
        if (timer.once) timer.removed = true;
        // The callback may remove its own node or reschedule; keep both alive for the call.
        RefPtr<Node> keepAlive(target);
        std::shared_ptr<const Callback> callback = timer.callback;
        (*callback)(passed);
    }
    updating_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
    for (Timer& timer : added_)
        if (!timer.removed) timers_.push_back(std::move(timer));
    added_.clear();
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(function));
    // Runs with the queue locked, so the listener must not call back into the queue functions.
    if (queueListener_) queueListener_();
}

void Scheduler::runFunctionsFromOtherThreads() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.empty()) return;
        // Swapping lets the functions run unlocked; work they queue themselves waits for the next
        // call.
        running_.swap(queue_);
    }
    for (auto& function : running_) function();
    running_.clear();
}

bool Scheduler::hasQueuedFunctions() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return !queue_.empty();
}

void Scheduler::setQueueListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queueListener_ = std::move(listener);
}

double Scheduler::getTimeToNextTimer() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (auto* list : {&timers_, &added_})
        for (const Timer& timer : *list) {
            if (timer.removed || timer.interval <= 0 || (timer.target && !timer.target->isRunning())) continue;
            // An overdue timer gives 0, never a negative wait.
            soonest = std::min(soonest, std::max(0.0, timer.interval - timer.elapsed));
        }
    return soonest;
}

}  // namespace engine
