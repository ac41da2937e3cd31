// MyUtils' path and HTTP helpers, used by the cross-promotion code.
#include <utility>

#include "core/MyUtils.h"
#include "engine/network/HttpClient.h"
#include "promo/PromoConfig.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;

namespace {

// Empty until setRequestObserver is called. Every GET and POST below goes through send, so the
// observer sees them all.
std::function<void(const HttpRequest&)> requestObserver;

// Sends `request` on the shared client with the game's time-outs, then drops this side's reference.
void send(HttpRequest* request, const std::string& tag) {
    request->setTag(tag);
    HttpClient* client = HttpClient::getInstance();
    // The time-outs are read afresh for each request, so a change through PromoConfig::setTimeouts
    // counts from the next one.
    client->setTimeoutForConnect(PromoConfig::getConnectTimeout());
    client->setTimeoutForRead(PromoConfig::getReadTimeout());
    client->setTimeoutForTransfer(PromoConfig::getTransferTimeout());
    // Called once URL, type, tag and any body are set, and while this side's reference still keeps
    // the request alive.
    if (requestObserver) requestObserver(*request);
    client->send(request);
    // Has to come last: without this side's reference the request may be gone.
    request->release();
}

}  // namespace

// "a/b.png" gives "b.png", a text without a separator comes back whole, and one that ends in a
// separator gives the empty text.
std::string MyUtils::base_name(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string MyUtils::string_base_name(const std::string& path) { return base_name(path); }

void MyUtils::getRequest(const std::string& url, const std::string& tag) {
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::GET);
    send(request, tag);
}

void MyUtils::getRequest(const std::string& url, const std::string& tag, engine::Ref* target,
                         const HttpRequest::Callback& callback) {
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::GET);
    request->setResponseCallback(target, callback);
    send(request, tag);
}

void MyUtils::postRequest(const std::string& url, const std::string& body, const std::string& tag,
                          engine::Ref* target, const HttpRequest::Callback& callback) {
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::POST);
    request->setResponseCallback(target, callback);
    // Pointer and length are passed together, so a body holding zero bytes is not cut short.
    request->setRequestData(body.data(), body.size());
    send(request, tag);
}

// Replaces the observer set before; an empty function turns observing off.
void MyUtils::setRequestObserver(std::function<void(const HttpRequest&)> observer) {
    requestObserver = std::move(observer);
}
