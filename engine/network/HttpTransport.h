// How the HttpClient moves its requests: each platform's transport (on a desktop Boost.Beast for
// plain HTTP and curl for https, curl on phones, the browser's fetch in a page) runs the transfers
// and reports what came of each.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::network {

class HttpRequest;

// What came of one transfer.
struct TransferOutcome {
    // The exchange completed with an HTTP 2xx status.
    bool succeed = false;
    // The HTTP status, or 0 when no status line arrived.
    long code = 0;
    // The body received; empty when the transfer failed or the body was over the size limit.
    std::vector<char> body;
    // Why the exchange failed; empty on success.
    std::string error;
};

// The time-outs of one transfer, in seconds (0: no limit of our own): to connect, without a
// byte moving once connected, and for the whole exchange.
struct TransferTimeouts {
    int connect = 0;
    int read = 0;
    int transfer = 0;
};

class HttpTransport {
public:
    // Takes the outcome; called once, on whatever thread the transport runs its transfers.
    using Finished = std::function<void(TransferOutcome)>;

    // The transport of the platform the engine was built for.
    static std::unique_ptr<HttpTransport> createDefault();
    // Abandons the transfers in flight at once: their Finished functions are destroyed uncalled,
    // here, on the calling thread.
    virtual ~HttpTransport() = default;

    // Starts sending `request`, which stays alive and unchanged until `finished` has been called
    // or destroyed.
    virtual void start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) = 0;
};

}  // namespace engine::network
