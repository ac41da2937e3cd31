#include "engine/network/desktop/DesktopTransport.h"

#include <cctype>
#include <string>
#include <utility>

#include "engine/network/HttpRequest.h"
#include "engine/network/curl/CurlTransport.h"
#include "engine/network/desktop/PlainHttpTransport.h"

namespace engine::network {

namespace {

// Whether `url` starts with "https://", in any case, as URL schemes are compared.
bool isHttpsUrl(const std::string& url) {
    static constexpr char kPrefix[] = "https://";
    if (url.size() < sizeof kPrefix - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kPrefix; ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kPrefix[i]) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<HttpTransport> HttpTransport::createDefault() { return std::make_unique<DesktopTransport>(); }

DesktopTransport::DesktopTransport() : plain_(std::make_unique<PlainHttpTransport>()) {}

DesktopTransport::~DesktopTransport() = default;

void DesktopTransport::start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) {
    // Every other URL goes to the plain transport too, which refuses what is not http.
    if (!isHttpsUrl(request.getUrl())) {
        plain_->start(request, timeouts, std::move(finished));
        return;
    }
    std::call_once(secureMade_, [this] { secure_ = std::make_unique<CurlTransport>(); });
    secure_->start(request, timeouts, std::move(finished));
}

}  // namespace engine::network
