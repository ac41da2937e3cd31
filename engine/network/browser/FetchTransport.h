// The transport in a page: each transfer is one emscripten_fetch (the browser's own HTTP
// stack), answered on the main thread. The browser keeps one time-out per transfer: the transfer
// time-out, or else the connect and read time-outs together, bound the whole exchange.
#pragma once
#include <set>

#include "engine/network/HttpTransport.h"

struct emscripten_fetch_t;

namespace engine::network {

class FetchTransport : public HttpTransport {
public:
    // Aborts the fetches in flight.
    ~FetchTransport() override;

    // Starts the fetch of `request`.
    void start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) override;

private:
    struct Transfer;

    // The fetch's end, successful or not: hands its outcome on and frees the transfer.
    static void onDone(emscripten_fetch_t* fetch);

    std::set<Transfer*> transfers_;
};

}  // namespace engine::network
