#include "RequestLog.h"

#include <nlohmann/json.hpp>

namespace {

// Entries the server library adds to the header list itself; they were not on the wire.
bool isConnectionDetail(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

}  // namespace

RequestLog::RequestLog(const std::string& path) : path_(path) {
    if (!path_.empty()) file_.open(path_, std::ios::app | std::ios::binary);
}

void RequestLog::record(const httplib::Request& request) {
    if (path_.empty()) return;
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : request.headers) {
        if (isConnectionDetail(name)) continue;
        nlohmann::json& entry = headers[name];
        entry = entry.is_null() ? value : entry.get<std::string>() + ", " + value;
    }
    const size_t question = request.target.find('?');
    nlohmann::json line = {
        {"method", request.method},
        {"path", request.path},
        {"query", question == std::string::npos ? "" : request.target.substr(question + 1)},
        {"body", request.body},
        {"headers", headers},
    };
    // Bodies that are not UTF-8 are still logged, with the bad bytes replaced.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard<std::mutex> lock(mutex_);
    file_ << text << '\n';
    file_.flush();
}
