// The outcome of one HttpRequest, as its callback sees it.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"

namespace engine::network {

class HttpResponse : public engine::Ref {
public:
    // A response to `request` (retained for the response's lifetime).
    HttpResponse(HttpRequest* request, bool succeed, long responseCode, std::vector<char> data,
                 std::string errorBuffer);

    // The request this response answers.
    HttpRequest* getHttpRequest() const { return request_.get(); }
    // True only for a completed exchange with an HTTP 2xx status.
    bool isSucceed() const { return succeed_; }
    // The body received; empty when the transfer failed or the body was over the size limit.
    const std::vector<char>* getResponseData() const { return &data_; }
    // The HTTP status, or 0 when no status line arrived.
    long getResponseCode() const { return responseCode_; }
    // Why the exchange failed; empty on success.
    const std::string& getErrorBuffer() const { return errorBuffer_; }

private:
    engine::RefPtr<HttpRequest> request_;
    bool succeed_;
    long responseCode_;
    std::vector<char> data_;
    std::string errorBuffer_;
};

}  // namespace engine::network
