// One thread that runs tasks one after another, in the order they were posted. It is started once
// and kept: starting a thread waits while another thread loads a library.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class WorkerThread {
public:
    // A task; it must not throw.
    using Task = std::function<void()>;

    WorkerThread() = default;
    // Waits for the task running and stops the thread; the tasks still queued are destroyed unrun,
    // on the calling thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the thread if it is not running; false when no thread can be started here (a page
    // built without threads). Call from the thread that posts.
    bool start();
    // Queues `task` for the thread, which must have been started. Each task is destroyed on the
    // thread once it has run.
    void post(Task task);
    // Blocks until no task is queued or running.
    void waitUntilIdle();

private:
    void runQueued();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
