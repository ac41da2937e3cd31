// A loopback port whose connection attempts are never answered, as behind a network that drops
// them: it listens with a backlog that one connection of its own fills and never accepts, so the
// kernel drops every later SYN and a client's connect waits until its time-out.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LoopbackPort.h"

class DroppingPort {
public:
    DroppingPort() : listening_(socket(AF_INET, SOCK_STREAM, 0)) {
        port_ = bindToFreeLoopbackPort(listening_);
        sockaddr_in address = loopbackAddress(port_);
        listen(listening_, 0);
        // Connections until one is left waiting: the backlog is full from then on.
        for (int attempt = 0; attempt < kMostFillers; ++attempt) {
            const int filler = socket(AF_INET, SOCK_STREAM, 0);
            fcntl(filler, F_SETFL, O_NONBLOCK);
            fillers_.push_back(filler);
            connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd wait{filler, POLLOUT, 0};
            if (poll(&wait, 1, kFillerWaitMilliseconds) == 0) break;
        }
    }
    ~DroppingPort() {
        for (int filler : fillers_) close(filler);
        close(listening_);
    }
    DroppingPort(const DroppingPort&) = delete;
    DroppingPort& operator=(const DroppingPort&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    static constexpr int kMostFillers = 8;
    static constexpr int kFillerWaitMilliseconds = 200;
    int listening_;
    int port_ = 0;
    std::vector<int> fillers_;
};
