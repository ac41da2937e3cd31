// A loopback port that answers every connection with the same raw bytes, which no HTTP server
// library would write: a response a byte at a time, a length that lies, a header cut short. It
// also keeps the first bytes each connection sent, so a test can tell what kind of client spoke.
// Everything it does ends when it is destroyed, within a fraction of a second.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedServer {
public:
    struct Script {
        // The bytes written back, then the connection is closed.
        std::string reply;
        // Written this many bytes at a time (0: all at once) ...
        size_t pieceSize = 0;
        // ... with this pause between pieces.
        int pauseMilliseconds = 0;
        // The reply starts once the client's header has ended ("\r\n\r\n") or this many bytes came.
        size_t readAtMost = 64 * 1024;
    };

    // Starts listening on a free port of 127.0.0.1.
    explicit ScriptedServer(Script script);
    // Stops: a reply still being written ends at once.
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // "SCHEME://127.0.0.1:PORT".
    std::string baseUrl(const std::string& scheme = "http") const;
    // What each connection sent before the reply, oldest first.
    std::vector<std::string> received() const;

private:
    void serve();
    void answer(int connection);
    // Waits `milliseconds` unless the server stops first; false once it is stopping.
    bool pause(int milliseconds);

    Script script_;
    int listening_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::vector<std::string> received_;
    std::thread thread_;
};
