// The HTTP side of promo-server: routes, answer modes and the request log.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>

#include <httplib.h>

#include "RequestLog.h"
#include "ServerOptions.h"

class PromoServer {
public:
    // A server answering `listText` to the list request; {{BASE}} in it is filled in by bind().
    PromoServer(const ServerOptions& options, std::string listText);

    // False when the request log cannot be opened.
    bool isReady() const { return log_.isOpen(); }
    // Binds to 127.0.0.1 on the configured port (a free one for 0); the port, or -1.
    int bind();
    // Serves until stop(); false when serving failed.
    bool run();
    // Stops serving and lets stalled requests go; safe from any thread.
    void stop();

private:
    void answer(const httplib::Request& request, httplib::Response& response, bool isList,
                int status, std::string body);
    void answerImage(const httplib::Request& request, httplib::Response& response);
    void stall();

    ServerOptions options_;
    std::string listText_;
    RequestLog log_;
    httplib::Server server_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};
