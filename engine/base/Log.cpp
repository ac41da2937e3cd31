/*
 * Sends each log line to one place: the innermost live LogCapture if there is one, otherwise the
 * Android system log or stderr. The formatting functions build their text in a local buffer before
 * handing it on. One mutex guards the choice of target and the writing of the line.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
// Android drops a process's stderr, so there the engine log is the system log under this tag.
[[maybe_unused]] constexpr const char* kAndroidTag = "engine";

std::mutex logMutex;
// Head of a stack of captures, linked through previous_.
LogCapture* activeCapture = nullptr;
}  // namespace

void log(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (activeCapture) {
        activeCapture->lines_.push_back(line);
        return;
    }
#ifdef __ANDROID__
    __android_log_write(ANDROID_LOG_INFO, kAndroidTag, line.c_str());
#else
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}

void logf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    log(buffer);
}

void logd(const char* tag, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
#ifdef __ANDROID__
    {
        // The lock ends with this block, because log() below takes the same mutex, which is not
        // recursive.
        std::lock_guard<std::mutex> lock(logMutex);
        if (!activeCapture) {
            __android_log_write(ANDROID_LOG_DEBUG, tag, buffer);
            return;
        }
    }
#endif
    log(std::string(tag) + ": " + buffer);
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex);
    previous_ = activeCapture;
    activeCapture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex);
    // Restores the capture that was active before, so nested captures must end in the reverse
    // order of their creation.
    activeCapture = previous_;
}

int LogCapture::count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines_) n += (l == line);
    return n;
}

bool LogCapture::contains(const std::string& text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
