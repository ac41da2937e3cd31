// Android drops a process's stderr, so there the engine log is the system log.
#include "engine/base/LogSink.h"

#include <android/log.h>

namespace engine::log_sink {

namespace {
constexpr const char* kEngineTag = "engine";
}  // namespace

void writeLine(const std::string& line) { __android_log_write(ANDROID_LOG_INFO, kEngineTag, line.c_str()); }

void writeDebug(const char* tag, const std::string& text) {
    __android_log_write(ANDROID_LOG_DEBUG, tag, text.c_str());
}

}  // namespace engine::log_sink
