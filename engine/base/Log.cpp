/*
 * Sends each log line either to the active LogCapture or, without one, to log_sink, with one mutex
 * guarding the choice and the write. Captures nest: each remembers the one it replaced and puts it
 * back when destroyed, so they must be destroyed in reverse order of creation.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/base/LogSink.h"

namespace engine {

namespace {
std::mutex logMutex;
LogCapture* activeCapture = nullptr;
}  // namespace

void log(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (activeCapture) {
        activeCapture->lines_.push_back(line);
        return;
    }
    log_sink::writeLine(line);
}

void logf(const char* format, ...) {
    // vsnprintf cuts longer text to 1023 characters plus the terminator.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // log takes the mutex itself, and std::mutex is not recursive, so it must not be held here.
    log(buffer);
}

void logd(const char* tag, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(logMutex);
    if (activeCapture) {
        // A capture stores tag and text joined, as "tag: text", while the sink gets them
        // separately.
        activeCapture->lines_.push_back(std::string(tag) + ": " + buffer);
        return;
    }
    log_sink::writeDebug(tag, buffer);
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex);
    previous_ = activeCapture;
    activeCapture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex);
    activeCapture = previous_;
}

int LogCapture::count(const std::string& line) const {
    int n = 0;
    // Counts exact matches of the whole line, unlike contains, which accepts a part of one.
    for (const auto& l : lines_) n += (l == line);
    return n;
}

bool LogCapture::contains(const std::string& text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
