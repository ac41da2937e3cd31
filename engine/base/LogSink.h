// Where the engine log's lines go on this platform: stderr, or the system log where the platform
// drops a process's stderr.
#pragma once
#include <string>

namespace engine::log_sink {

// Writes one engine log line.
void writeLine(const std::string& line);
// Writes one debug line under `tag`, at debug priority where the sink has priorities.
void writeDebug(const char* tag, const std::string& text);

}  // namespace engine::log_sink
