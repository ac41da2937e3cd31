// The transport on libcurl (https on desktops, every URL on phones): one worker thread drives
// every transfer through a curl multi handle, keeps the read time-out from the transfer's signs
// of life and caps the body size.
#pragma once
#include <memory>

#include "engine/network/HttpTransport.h"

namespace engine::network {

class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    // Stops the worker thread and abandons what is in flight.
    ~CurlTransport() override;

    // Hands `request` to the worker thread.
    void start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) override;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine::network
