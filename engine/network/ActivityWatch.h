// The read time-out of one transfer, kept from its signs of life: it runs out `readTimeout`
// seconds after the last byte moved, and applies only once the connection is established.
#pragma once
#include <chrono>
#include <optional>

namespace engine::network {

class ActivityWatch {
public:
    using Clock = std::chrono::steady_clock;

    // A watch for a read time-out of `readTimeout` seconds (0: none).
    explicit ActivityWatch(int readTimeout = 0) : readTimeout_(readTimeout) {}

    // Notes that the connection is up or that a byte moved, at `now`.
    void touch(Clock::time_point now = Clock::now()) { lastActivity_ = now; }
    // When the read time-out runs out, unset when none applies (yet).
    std::optional<Clock::time_point> stallDeadline() const {
        if (readTimeout_ <= 0 || !lastActivity_) return std::nullopt;
        return *lastActivity_ + std::chrono::seconds(readTimeout_);
    }
    // The read time-out in seconds.
    int readTimeout() const { return readTimeout_; }

private:
    int readTimeout_;
    std::optional<Clock::time_point> lastActivity_;
};

}  // namespace engine::network
