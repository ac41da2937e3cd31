// One HTTP exchange to be sent by the HttpClient: URL, method, body, tag and the callback
// that receives the response.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine::network {

class HttpClient;
class HttpResponse;

// Created with `new HttpRequest()` (one reference). Once sent it must not be changed:
// the client's transport reads it while the transfer runs.
class HttpRequest : public engine::Ref {
public:
    enum class Type { GET, POST };
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest() = default;

    // Sets the URL to fetch (http or https).
    void setUrl(const std::string& url) { url_ = url; }
    // The URL to fetch.
    const std::string& getUrl() const { return url_; }
    // Sets the method; GET unless set.
    void setRequestType(Type type) { type_ = type; }
    // The method.
    Type getRequestType() const { return type_; }
    // Sets the body of a POST to a copy of `length` bytes at `data`.
    void setRequestData(const char* data, size_t length);
    // The body of a POST.
    const std::vector<char>& getRequestData() const { return data_; }
    // Sets the text that travels with the request and comes back with its response.
    void setTag(const std::string& tag) { tag_ = tag; }
    // The tag.
    const std::string& getTag() const { return tag_; }
    // Sets the callback and the object it belongs to; the request keeps `target` alive,
    // so a target that has left the screen still receives its callback.
    void setResponseCallback(engine::Ref* target, Callback callback);
    // Sets a callback that belongs to no object.
    void setResponseCallback(Callback callback);
    // The object the callback belongs to, or nullptr.
    engine::Ref* getTarget() const { return target_.get(); }
    // The callback, empty for a request whose response is dropped.
    const Callback& getCallback() const { return callback_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::vector<char> data_;
    std::string tag_;
    engine::RefPtr<engine::Ref> target_;
    Callback callback_;
};

}  // namespace engine::network
