/*
 * Sends engine log lines to stderr, where a debug line carries its tag as prefix.
 */
#include "engine/base/LogSink.h"

#include <cstdio>

namespace engine::log_sink {

void writeLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void writeDebug(const char* tag, const std::string& text) { writeLine(std::string(tag) + ": " + text); }

}  // namespace engine::log_sink
