/*
 * Runs posted tasks on one thread, handing them over through a queue that mutex_ guards together
 * with busy_ and stopping_. The worker and waitUntilIdle() both sleep on changed_, so each change
 * wakes all waiters.
 */
#include "engine/base/WorkerThread.h"

#include <system_error>
#include <utility>

namespace engine {

WorkerThread::~WorkerThread() {
    std::deque<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Emptied under the lock but destroyed after the join, so no task's destructor runs while
        // mutex_ is held.
        dropped.swap(queue_);
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool WorkerThread::start() {
    if (thread_.joinable()) return true;
    try {
        thread_ = std::thread([this] { runQueued(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThread::post(Task task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void WorkerThread::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void WorkerThread::runQueued() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Task next = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        next();
        // Destroys the task's captures before busy_ clears, so they are gone once waitUntilIdle()
        // returns.
        next = nullptr;
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace engine
