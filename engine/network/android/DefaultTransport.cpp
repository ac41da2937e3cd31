// A phone's transport: the app links its own libcurl in, built for plain HTTP, and sends every
// request through it.
#include "engine/network/curl/CurlTransport.h"

namespace engine::network {

std::unique_ptr<HttpTransport> HttpTransport::createDefault() { return std::make_unique<CurlTransport>(); }

}  // namespace engine::network
