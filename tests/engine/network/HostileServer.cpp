/*
 * Runs an httplib server on a thread of its own and answers each request as the test has set for
 * its path. A request is noted and its answer copied under one mutex; the reply is then made from
 * the copy, at once, piece by piece or after a wait. Waiting replies sleep on a condition variable
 * that both release() and the destructor signal. The destructor must wake them before it joins the
 * server thread.
 */
#include "HostileServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The most one call writes of a padded body, so a huge `size` never has to be held in memory
// whole.
constexpr size_t kPieceSize = 64 * 1024;

}  // namespace

struct HostileServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    // Signalled for a release as well as for a stop, so waiters check the flags under `mutex`.
    std::condition_variable stopped;
    bool stopping = false;
    bool released = false;
    std::map<std::string, Answer> answers;
    std::vector<std::string> paths;

    // Waits `duration` unless the server stops first; false once it is stopping.
    bool pause(std::chrono::milliseconds duration) {
        std::unique_lock<std::mutex> lock(mutex);
        // A release() also wakes this wait, but the condition looks only at `stopping`, so the
        // pause goes on for the time left.
        return !stopped.wait_for(lock, duration, [this] { return stopping; });
    }
    bool isStopping() {
        std::lock_guard<std::mutex> lock(mutex);
        return stopping;
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Noted before the lookup, so paths that get a 404 are listed too.
            paths.push_back(request.path);
            auto found = answers.find(request.path);
            if (found == answers.end()) {
                response.status = 404;
                return;
            }
            // Copied so that the lock can be dropped: the waits below take the same mutex, and the
            // test may change the answer meanwhile.
            answer = found->second;
        }
        switch (answer.way) {
            case Way::Whole:
                response.status = answer.status;
                response.set_content(answer.body, "application/octet-stream");
                break;
            case Way::NeverAnswer:
                while (pause(std::chrono::milliseconds(50))) {
                }
                // Reached only when the server is stopping.
                response.status = 500;
                break;
            case Way::Drip:
                // httplib calls the provider after handle() has returned, so it holds its own copy
                // of the answer. Returning false ends the body.
                response.set_chunked_content_provider("application/json", [this, answer](size_t, httplib::DataSink& sink) {
                    if (!pause(std::chrono::milliseconds(answer.dripMilliseconds))) return false;
                    return sink.write(" ", 1);
                });
                break;
            case Way::Padded:
                response.set_content_provider(answer.size, "application/json",
                                              [this, answer](size_t offset, size_t length, httplib::DataSink& sink) {
                                                  return !isStopping() && writePadded(answer, offset, length, sink);
                                              });
                break;
            case Way::PaddedChunked:
                response.set_chunked_content_provider("application/json", [this, answer](size_t offset, httplib::DataSink& sink) {
                    if (isStopping()) return false;
                    // Without an announced length the provider has to end the body itself; a
                    // `size` of 0 ends on the first call.
                    if (offset >= answer.size) {
                        sink.done();
                        return true;
                    }
                    return writePadded(answer, offset, answer.size - offset, sink);
                });
                break;
            case Way::Redirect:
                response.set_redirect(answer.location, 302);
                break;
            case Way::Held: {
                std::unique_lock<std::mutex> lock(mutex);
                // No time limit: only release() or the destructor ends this wait. `released` stays
                // set, so later held requests pass straight through.
                stopped.wait(lock, [this] { return stopping || released; });
                // Stopping wins when both flags are set: the reply is then a 500 without the body.
                response.status = stopping ? 500 : answer.status;
                if (!stopping) response.set_content(answer.body, "application/json");
                break;
            }
        }
    }

    // Writes up to one piece of the padded body from `offset`.
    static bool writePadded(const Answer& answer, size_t offset, size_t length, httplib::DataSink& sink) {
        // For 100000 bytes the first call writes 65536 and the next, at offset 65536, the other
        // 34464. Body "{}" with size 5 goes out as "{}" and three spaces; a body longer than
        // `size` is cut there.
        std::string piece(std::min(length, kPieceSize), ' ');
        for (size_t i = 0; i < piece.size() && offset + i < answer.body.size(); ++i) piece[i] = answer.body[offset + i];
        return sink.write(piece.data(), piece.size());
    }
};

HostileServer::HostileServer() : state_(std::make_unique<State>()) {
    State* state = state_.get();
    auto handler = [state](const httplib::Request& request, httplib::Response& response) { state->handle(request, response); };
    // The pattern matches every path, so handle() sees them all and gives the 404 itself.
    state->server.Get(".*", handler);
    state->server.Post(".*", handler);
    // One request per connection, so no idle connection keeps a server thread busy.
    state->server.set_keep_alive_max_count(1);
    // Bound before the thread starts, so the port is fixed from here on and baseUrl() reads it
    // without the lock.
    state->port = state->server.bind_to_any_port("127.0.0.1");
    state->thread = std::thread([state] { state->server.listen_after_bind(); });
    while (!state->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HostileServer::~HostileServer() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Set under the lock and before the notify, so a reply about to wait cannot miss it; one
        // left waiting would hold up the join.
        state_->stopping = true;
    }
    state_->stopped.notify_all();
    state_->server.stop();
    state_->thread.join();
}

void HostileServer::answer(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Replaces an earlier answer for the path; replies already under way keep their copy.
    state_->answers[path] = std::move(answer);
}

void HostileServer::release() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->released = true;
    }
    state_->stopped.notify_all();
}

std::string HostileServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::vector<std::string> HostileServer::requestedPaths() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->paths;
}
