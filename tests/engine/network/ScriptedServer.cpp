/*
 * Serves scripted bytes from one background thread, which takes connections one after another: it
 * reads a request, records it, writes the reply in pieces and closes. The mutex guards the
 * recorded requests and the stop flag, both shared with the test's thread. Every wait is short or
 * ends on the stop flag, which lets the destructor join quickly.
 */
#include "ScriptedServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "LoopbackPort.h"

namespace {

// How often the serving thread looks whether it is to stop while it waits on a socket.
constexpr int kLookMilliseconds = 20;

}  // namespace

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)), listening_(socket(AF_INET, SOCK_STREAM, 0)) {
    port_ = bindToFreeLoopbackPort(listening_);
    listen(listening_, 8);
    // Started last, when the port is already listening: a client may connect as soon as the
    // constructor returns.
    thread_ = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // The join comes before the close, so the thread never polls a descriptor that is already
    // closed.
    thread_.join();
    close(listening_);
}

std::string ScriptedServer::baseUrl(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> ScriptedServer::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void ScriptedServer::serve() {
    while (pause(0)) {
        pollfd waiting{listening_, POLLIN, 0};
        if (poll(&waiting, 1, kLookMilliseconds) <= 0) continue;
        const int connection = accept(listening_, nullptr, nullptr);
        if (connection < 0) continue;
        answer(connection);
        close(connection);
    }
}

void ScriptedServer::answer(int connection) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < script_.readAtMost && pause(0)) {
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, kLookMilliseconds) <= 0) continue;
        char bytes[4096];
        const ssize_t count = recv(connection, bytes, std::min(sizeof bytes, script_.readAtMost - request.size()), 0);
        if (count <= 0) break;
        request.append(bytes, static_cast<size_t>(count));
    }
    {
        // Recorded before the reply starts, so a client that has its answer finds its request in
        // received().
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(request);
    }
    // A 5-byte reply with pieceSize 2 goes out as 2, 2 and 1 bytes; an empty reply skips the loop.
    const size_t piece = script_.pieceSize > 0 ? script_.pieceSize : std::max<size_t>(script_.reply.size(), 1);
    for (size_t at = 0; at < script_.reply.size(); at += piece) {
        if (at > 0 && !pause(script_.pauseMilliseconds)) return;
        const size_t length = std::min(piece, script_.reply.size() - at);
        // MSG_NOSIGNAL turns a client that has hung up into a failed send instead of a SIGPIPE
        // that would end the test process.
        if (send(connection, script_.reply.data() + at, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length)) return;
    }
}

bool ScriptedServer::pause(int milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before waiting, so pause(0) is a plain look at the stop flag.
    return !stopped_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping_; });
}
