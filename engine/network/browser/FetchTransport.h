// The transport in a page: each transfer is one call of the browser's fetch, answered on the main
// thread. The body is read as it streams and the fetch aborted once it passes the size limit (or
// at once when its announced length does), and a redirect is refused, not followed, as the native
// transport does. The browser keeps one time-out per transfer: the transfer time-out, or else the
// connect and read time-outs together, bound the whole exchange.
#pragma once
#include "engine/network/HttpTransport.h"

namespace engine::network {

class FetchTransport : public HttpTransport {
public:
    // Aborts the fetches in flight.
    ~FetchTransport() override;

    // Starts the fetch of `request`.
    void start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) override;
};

}  // namespace engine::network
