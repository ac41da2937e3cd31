// Both native transports keep the same promises: a desktop sends plain HTTP through
// PlainHttpTransport, a phone through CurlTransport, and each is driven here directly.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "HostileServer.h"
#include "RefusingPort.h"
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpTransport.h"
#include "engine/network/curl/CurlTransport.h"
#include "engine/network/desktop/PlainHttpTransport.h"

using engine::network::CurlTransport;
using engine::network::HttpRequest;
using engine::network::HttpTransport;
using engine::network::PlainHttpTransport;
using engine::network::TransferOutcome;
using engine::network::TransferTimeouts;

namespace {

// One row of the parameter table. make is a plain function pointer, which the lambdas below
// convert to because they capture nothing.
struct Transport {
    const char* name;
    std::unique_ptr<HttpTransport> (*make)();
};

const Transport kTransports[] = {
    {"Plain", [] { return std::unique_ptr<HttpTransport>(std::make_unique<PlainHttpTransport>()); }},
    {"Curl", [] { return std::unique_ptr<HttpTransport>(std::make_unique<CurlTransport>()); }},
};

// A GET of `url`.
engine::RefPtr<HttpRequest> getOf(const std::string& url) {
    engine::RefPtr<HttpRequest> request(new HttpRequest());
    // The RefPtr holds a reference of its own, so the one that came with new is given up here;
    // kept, it would leave the request alive after its last RefPtr is gone.
    request->release();
    request->setUrl(url);
    return request;
}

class NativeTransportTest : public ::testing::TestWithParam<Transport> {
protected:
    // Sends a GET of `url` and waits for its outcome.
    TransferOutcome fetch(const std::string& url, const TransferTimeouts& timeouts) {
        const engine::RefPtr<HttpRequest> request = getOf(url);
        std::promise<TransferOutcome> done;
        std::future<TransferOutcome> outcome = done.get_future();
        // The callback writes to a promise on this stack frame, so it must not run after fetch
        // returns. That is why the time-out branch destroys the transport before returning:
        // destruction has to drop the transfer uncalled.
        transport_->start(*request, timeouts, [&done](TransferOutcome result) { done.set_value(std::move(result)); });
        if (outcome.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "no outcome for " << url;
            transport_.reset();
            return {};
        }
        return outcome.get();
    }

    std::unique_ptr<HttpTransport> transport_ = GetParam().make();
};

TEST_P(NativeTransportTest, HostileAnswersEndAlike) {
    HostileServer server;
    RefusingPort refusing;
    struct Case {
        const char* path;
        HostileServer::Answer answer;
        int readTimeout;
        bool succeed;
        long code;
        // The body, where the outcome is checked for one.
        std::optional<std::string> data;
        // A part of the error both transports give, where they give the same words.
        std::string error;
    };
    // Both huge bodies carry 100 << 20 = 104,857,600 bytes of padding, 25 times the 4,194,304
    // their error must name. A code of 0 means no status ever came, as for /silent; /drip expects
    // 200 because its status arrives before the one-second read time-out ends it.
    const Case cases[] = {
        {"/whole", HostileServer::whole("hello"), 60, true, 200, "hello", ""},
        {"/missing", HostileServer::whole("gone", 404), 60, false, 404, std::nullopt, "HTTP status 404"},
        {"/moved", HostileServer::redirect("/whole"), 60, false, 302, std::nullopt, "HTTP status 302"},
        {"/huge", HostileServer::padded("{}", 100 << 20, false), 60, false, 200, "", "4194304"},
        {"/huge-chunked", HostileServer::padded("{}", 100 << 20, true), 60, false, 200, "", "4194304"},
        {"/drip", HostileServer::drip(100), 1, false, 200, "", ""},
        {"/silent", HostileServer::neverAnswer(), 1, false, 0, "", ""},
    };
    for (const Case& c : cases) server.answer(c.path, c.answer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TransferOutcome outcome = fetch(server.baseUrl() + c.path, {30, c.readTimeout, 0});
        EXPECT_EQ(outcome.succeed, c.succeed);
        EXPECT_EQ(outcome.code, c.code);
        // No data skips the body check, while an empty string demands an empty body: the 404 and
        // 302 rows leave the body open, the huge ones must hand over nothing of what had arrived.
        if (c.data) {
            EXPECT_EQ(std::string(outcome.body.begin(), outcome.body.end()), *c.data);
        }
        EXPECT_EQ(outcome.error.empty(), c.succeed) << outcome.error;
        // An empty c.error is found at position 0 of whatever was reported, so for /drip and
        // /silent the check above alone demands some error text.
        EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
    }
    const TransferOutcome refused = fetch(refusing.baseUrl() + "/a.png", {30, 60, 0});
    EXPECT_FALSE(refused.succeed);
    EXPECT_EQ(refused.code, 0);
    EXPECT_NE(refused.error, "");
}

TEST_P(NativeTransportTest, DestructionDropsTransfersInFlightUncalled) {
    HostileServer server;
    server.answer("/held", HostileServer::held("late"));
    const engine::RefPtr<HttpRequest> request = getOf(server.baseUrl() + "/held");
    auto sentinel = std::make_shared<int>(0);
    bool called = false;
    // The callback owns a copy of sentinel, so the use count tells whether the callback still
    // exists. The 3600-second time-outs keep the transfer from ending by itself during the test.
    transport_->start(*request, {3600, 3600, 0}, [sentinel, &called](TransferOutcome) { called = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The transport may be destroyed only once the server has seen the request; sooner, the test
    // could pass on a transfer that had not reached the network.
    while (server.requestedPaths().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(server.requestedPaths().size(), 1u);

    transport_.reset();
    EXPECT_FALSE(called);
    // A count of 1 leaves just the local pointer: the callback was destroyed with its captures,
    // not merely left uncalled.
    EXPECT_EQ(sentinel.use_count(), 1);
}

// The row's name becomes the test's suffix, as in HostileAnswersEndAlike/Plain, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Transports, NativeTransportTest, ::testing::ValuesIn(kTransports),
                         [](const ::testing::TestParamInfo<Transport>& info) { return std::string(info.param.name); });

}  // namespace
