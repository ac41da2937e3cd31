// An HTTP server on 127.0.0.1 inside the test process that answers each path the way a broken or
// hostile server would: never, a byte at a time, with a huge body, a redirect or any bytes at all,
// or only once the test lets it.
// Everything it does ends when it is destroyed, within a fraction of a second.
#pragma once
#include <memory>
#include <string>
#include <vector>

class HostileServer {
public:
    enum class Way {
        Whole,         // `status` and `body` at once
        NeverAnswer,   // read the request and say nothing
        Drip,          // status 200, then one byte of spaces every `dripMilliseconds`, never ending
        Padded,        // `body` padded with spaces to `size` bytes, the length announced
        PaddedChunked, // the same sent chunked, no length announced
        Redirect,      // status 302 to `location`
        Held,          // `status` and `body` once release() is called
    };
    struct Answer {
        Way way = Way::Whole;
        int status = 200;
        std::string body;
        size_t size = 0;
        int dripMilliseconds = 200;
        std::string location;
    };

    // `body` at once with `status`.
    static Answer whole(std::string body, int status = 200) { return {Way::Whole, status, std::move(body), 0, 0, {}}; }
    // No answer at all.
    static Answer neverAnswer() { return {Way::NeverAnswer, 200, {}, 0, 0, {}}; }
    // A space every `milliseconds`, never ending.
    static Answer drip(int milliseconds) { return {Way::Drip, 200, {}, 0, milliseconds, {}}; }
    // `body` padded with spaces to `size` bytes, with its length announced or chunked.
    static Answer padded(std::string body, size_t size, bool chunked) {
        return {chunked ? Way::PaddedChunked : Way::Padded, 200, std::move(body), size, 0, {}};
    }
    // A redirect to `location`.
    static Answer redirect(std::string location) { return {Way::Redirect, 302, {}, 0, 0, std::move(location)}; }
    // `body` with status 200, held back until release().
    static Answer held(std::string body) { return {Way::Held, 200, std::move(body), 0, 0, {}}; }

    // Starts listening on a free port of 127.0.0.1.
    HostileServer();
    // Stops: answers still running end at once.
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    // Answers GET and POST requests for `path` with `answer` from now on; other paths get a 404.
    void answer(const std::string& path, Answer answer);
    // Lets the held answers go, those waiting and those to come.
    void release();
    // "http://127.0.0.1:PORT".
    std::string baseUrl() const;
    // The paths requested so far, oldest first.
    std::vector<std::string> requestedPaths() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
