// The transport for plain http:// URLs on Boost.Beast over Asio, which bring no TLS: one worker
// thread drives every transfer through one event loop, keeps the connect, read and transfer
// time-outs and the lowest speed, and caps the body size. Any other scheme fails unread.
#pragma once
#include <memory>

#include "engine/network/HttpTransport.h"

namespace engine::network {

class PlainHttpTransport : public HttpTransport {
public:
    PlainHttpTransport();
    // Stops the worker thread and abandons what is in flight.
    ~PlainHttpTransport() override;

    // Hands `request` to the worker thread.
    void start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) override;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine::network
