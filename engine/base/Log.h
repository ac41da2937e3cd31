// The engine log: where diagnostics that players never see are written.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Writes one line to the engine log (and to stderr unless a capture is active).
void log(const std::string& line);
// Writes one printf-formatted line to the engine log.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes one printf-formatted debug line under `tag`: on Android to the system log with that tag
// at debug priority, elsewhere (and to a capture) as the engine log line "tag: text".
void logd(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Collects every log line written while it is alive; for tests and tools.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line captured so far, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    // How many captured lines equal `line` exactly.
    int count(const std::string& line) const;
    // True when some captured line contains `text`.
    bool contains(const std::string& text) const;
    void clear() { lines_.clear(); }

private:
    friend void log(const std::string& line);
    friend void logd(const char* tag, const char* format, ...);
    std::vector<std::string> lines_;
    LogCapture* previous_;
};

}  // namespace engine
