// The HTTP client with its default hand-over: responses through the Director's scheduler queue.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PromoServerProcess.h"
#include "engine/headless/TestDriver.h"
#include "engine/network/HttpClient.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

TEST(HttpClientSchedulerTest, CallbacksRunOnTheMainThreadDuringAFrame) {
    PromoServerProcess server;
    engine::TestDriver driver{engine::Size(480, 800)};
    const std::thread::id mainThread = std::this_thread::get_id();
    bool called = false;
    bool succeed = false;
    std::thread::id callbackThread;

    auto* request = new HttpRequest();
    request->setUrl(server.url("/ping"));
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        called = true;
        succeed = response->isSucceed();
        callbackThread = std::this_thread::get_id();
    });
    HttpClient::getInstance()->send(request);
    request->release();

    // Frames are simulated and cost no time; run them until the worker's answer has been picked up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!called && std::chrono::steady_clock::now() < deadline) {
        driver.advanceFrames(1);
        std::this_thread::yield();
    }
    // The Director, and so its queue, goes with the driver: the client must go first.
    HttpClient::destroyInstance();

    ASSERT_TRUE(called);
    EXPECT_TRUE(succeed);
    EXPECT_EQ(callbackThread, mainThread);
}

}  // namespace
