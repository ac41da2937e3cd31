// The desktop's transport: plain http:// URLs (the promotion list, most pictures) go through
// PlainHttpTransport, which brings no TLS; https:// ones through CurlTransport, made at the
// first of them, so that libcurl and its TLS libraries are opened only by a program that needs them.
#pragma once
#include <memory>
#include <mutex>

#include "engine/network/HttpTransport.h"

namespace engine::network {

class CurlTransport;
class PlainHttpTransport;

class DesktopTransport : public HttpTransport {
public:
    DesktopTransport();
    // Abandons the transfers in flight on both.
    ~DesktopTransport() override;

    // Hands `request` to the transport of its URL's scheme.
    void start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) override;

private:
    std::unique_ptr<PlainHttpTransport> plain_;
    std::once_flag secureMade_;
    std::unique_ptr<CurlTransport> secure_;
};

}  // namespace engine::network
