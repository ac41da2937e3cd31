/*
 * Stores a request's body and callback; setting a callback replaces the previous one and its
 * target, and the overload without a target clears it.
 */
#include "engine/network/HttpRequest.h"

#include <utility>

namespace engine::network {

void HttpRequest::setRequestData(const char* data, size_t length) {
    data_.assign(data, data + length);
}

void HttpRequest::setResponseCallback(engine::Ref* target, Callback callback) {
    target_ = target;
    callback_ = std::move(callback);
}

void HttpRequest::setResponseCallback(Callback callback) {
    setResponseCallback(nullptr, std::move(callback));
}

}  // namespace engine::network
