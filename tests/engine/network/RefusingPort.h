// A loopback port that refuses connections: bound, so nobody else takes it, but never listening.
#pragma once
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "LoopbackPort.h"

class RefusingPort {
public:
    RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        port_ = bindToFreeLoopbackPort(fd_);
    }
    ~RefusingPort() { close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};
