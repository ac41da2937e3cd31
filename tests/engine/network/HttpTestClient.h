// The shared HttpClient as a test drives it: responses come back through a MainThreadQueue
// that the test thread runs, and each callback's view of its response is copied out.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "MainThreadQueue.h"
#include "engine/network/HttpClient.h"

// What a callback saw, copied out of the response.
struct HttpOutcome {
    bool called = false;
    bool succeed = false;
    long code = -1;
    std::string data;
    std::string error;
    std::string tag;
};

class HttpTestClient {
public:
    using HttpClient = engine::network::HttpClient;
    using HttpRequest = engine::network::HttpRequest;
    using HttpResponse = engine::network::HttpResponse;

    HttpTestClient() { client()->setMainThreadDispatcher(queue_.dispatcher()); }
    // Shuts the shared client down before the queue its deliveries go to.
    ~HttpTestClient() { HttpClient::destroyInstance(); }
    HttpTestClient(const HttpTestClient&) = delete;
    HttpTestClient& operator=(const HttpTestClient&) = delete;

    HttpClient* client() { return HttpClient::getInstance(); }
    MainThreadQueue& queue() { return queue_; }

    // A new request whose callback copies the response into `outcome`.
    HttpRequest* makeRequest(HttpRequest::Type type, const std::string& url, const std::string& tag,
                             HttpOutcome& outcome) {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(type);
        request->setTag(tag);
        request->setResponseCallback([&outcome](HttpClient*, HttpResponse* response) {
            outcome.called = true;
            outcome.succeed = response->isSucceed();
            outcome.code = response->getResponseCode();
            outcome.data.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            outcome.error = response->getErrorBuffer();
            outcome.tag = response->getHttpRequest()->getTag();
        });
        return request;
    }

    // Sends one request, as the game does (dropping its own reference), and waits for its callback.
    HttpOutcome exchange(HttpRequest::Type type, const std::string& url, const std::string& body = "",
                         const std::string& tag = "tag") {
        HttpOutcome outcome;
        HttpRequest* request = makeRequest(type, url, tag, outcome);
        if (type == HttpRequest::Type::POST) request->setRequestData(body.data(), body.size());
        client()->send(request);
        request->release();
        EXPECT_TRUE(queue_.runUntil([&] { return outcome.called; })) << "no response from " << url;
        return outcome;
    }

    HttpOutcome get(const std::string& url) { return exchange(HttpRequest::Type::GET, url); }
    HttpOutcome post(const std::string& url, const std::string& body) {
        return exchange(HttpRequest::Type::POST, url, body);
    }

private:
    MainThreadQueue queue_;
};
