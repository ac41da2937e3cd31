// Stands in for the main thread's queue in client tests: the client posts to it from its
// worker thread, and the test thread runs what arrived.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/network/HttpClient.h"

class MainThreadQueue {
public:
    // What the client calls to hand work to the main thread.
    engine::network::HttpClient::MainThreadDispatcher dispatcher() {
        return [this](std::function<void()> function) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                queue_.push_back(std::move(function));
            }
            posted_.notify_all();
        };
    }

    // Waits for posted work and runs it on this thread until `done()` holds; false when
    // `limit` passes first, which only guards a broken client from hanging the test.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::vector<std::function<void()>> ready;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!posted_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return false;
                ready.swap(queue_);
            }
            for (auto& function : ready) function();
        }
        return true;
    }

    // Waits until something has been posted, without running it; false when `limit` passes first.
    bool waitForPosted(std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return posted_.wait_for(lock, limit, [this] { return !queue_.empty(); });
    }

    // Runs everything posted so far.
    void runPending() {
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ready.swap(queue_);
        }
        for (auto& function : ready) function();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<std::function<void()>> queue_;
};
