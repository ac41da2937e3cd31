// The record of every request the server receives: one JSON object a line, flushed at once so
// that a test can read it while the server runs.
#pragma once
#include <fstream>
#include <mutex>
#include <string>

#include <httplib.h>

class RequestLog {
public:
    // Appends to `path`; an empty path records nothing.
    explicit RequestLog(const std::string& path);

    // False when the file could not be opened.
    bool isOpen() const { return path_.empty() || file_.is_open(); }
    // Writes the line for `request`; safe from any thread.
    void record(const httplib::Request& request);

private:
    std::string path_;
    std::mutex mutex_;
    std::ofstream file_;
};
