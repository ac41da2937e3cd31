// The HTTP client against a real promo-server on loopback.
#include "engine/network/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HostileServer.h"
#include "HttpTestClient.h"
#include "PromoServerProcess.h"
#include "RefusingPort.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// 34 bytes long, the Content-Length that the first test expects; change both together.
const std::string kListBody = "appId=2&platform=0&clientVersion=1";
const std::string kListText = R"({"ads": [{"id": 7}]})";

// A server whose list request is answered in `mode`, with kListText as the normal body.
PromoServerProcess::Config answering(const std::string& mode) {
    PromoServerProcess::Config config;
    config.listText = kListText;
    config.mode = mode;
    return config;
}

PromoServerProcess::Config servingImages(const std::string& imageDir) {
    PromoServerProcess::Config config;
    config.imageDir = imageDir;
    return config;
}

// A reference-counted object that reports its destruction.
class Tracked : public engine::Ref {
public:
    // The flag is written from the destructor, so it has to outlive the object. Tests declare it
    // before they create the object.
    explicit Tracked(bool* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// A request that reports its destruction.
class TrackedRequest : public HttpRequest {
public:
    explicit TrackedRequest(bool* destroyed) : destroyed_(destroyed) {}
    ~TrackedRequest() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// A folder of test files, removed at the end of the test.
class ScratchDirectory {
public:
    ScratchDirectory() {
        // mkdtemp writes the name it chose over the six X characters in place, so it needs the
        // string's own buffer and not a constant.
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-http-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~ScratchDirectory() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // file before a server is asked for them. Taking a std::string lets them include zero
        // bytes.
        std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
    }

private:
    std::string path_;
};

// Waits for promo-server, another process, to record `count` requests; false after `limit`.
bool waitForRequests(const PromoServerProcess& server, size_t count,
                     std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The other process cannot wake this one, so its record is polled every 2 ms.
    while (server.requests().size() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The peak memory of this process so far, in bytes.
long peakMemoryBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB. It is a high-water mark that does not fall, so the
    // difference between two readings shows only growth beyond the earlier peak.
    return usage.ru_maxrss * 1024L;
}

// Drops order and values so that a test can compare the whole set: one header too many fails it
// just as a missing one does.
std::set<std::string> headerNames(const nlohmann::json& request) {
    std::set<std::string> names;
    for (const auto& [name, value] : request["headers"].items()) names.insert(name);
    return names;
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClient* client() { return http_.client(); }
    HttpRequest* makeRequest(HttpRequest::Type type, const std::string& url, const std::string& tag,
                             HttpOutcome& outcome) {
        return http_.makeRequest(type, url, tag, outcome);
    }
    HttpOutcome exchange(HttpRequest::Type type, const std::string& url, const std::string& body = "",
                         const std::string& tag = "tag") {
        return http_.exchange(type, url, body, tag);
    }
    HttpOutcome get(const std::string& url) { return http_.get(url); }

    // Must stay declared before queue_, which is bound to a part of it.
    HttpTestClient http_;
    MainThreadQueue& queue_ = http_.queue();
};

TEST_F(HttpClientTest, PostSendsExactlyTheBodyAndNoHeadersOfItsOwn) {
    PromoServerProcess server(answering("list"));
    const HttpOutcome outcome =
        exchange(HttpRequest::Type::POST, server.url("/Ads2/index.php"), kListBody, "newgame");

    EXPECT_TRUE(outcome.succeed);
    EXPECT_EQ(outcome.code, 200);
    EXPECT_EQ(outcome.data, kListText);
    EXPECT_EQ(outcome.tag, "newgame");
    EXPECT_EQ(outcome.error, "");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/Ads2/index.php");
    EXPECT_EQ(requests[0]["body"], kListBody);
    // The length of kListBody: 7 + 1 + 10 + 1 + 15 bytes.
    EXPECT_EQ(requests[0]["headers"]["Content-Length"], "34");
    EXPECT_EQ(requests[0]["headers"]["Content-Type"], "application/x-www-form-urlencoded");
    // The full list of names allowed, so a User-Agent header, for one, would fail the test.
    EXPECT_EQ(headerNames(requests[0]),
              (std::set<std::string>{"Accept", "Content-Length", "Content-Type", "Host"}));
}

TEST_F(HttpClientTest, PostBodiesGoOutByteForByte) {
    PromoServerProcess server;
    // The second body needs its explicit length: built from the literal alone, it would end at the
    // zero byte and hold only "a". An empty body must still go out as a POST with Content-Length
    // 0.
    const std::string cases[] = {"", std::string("a\0b", 3), std::string(5000, 'x')};
    for (const std::string& body : cases) {
        SCOPED_TRACE("body of " + std::to_string(body.size()) + " bytes");
        const HttpOutcome outcome = exchange(HttpRequest::Type::POST, server.url("/Ads2/index.php"), body);
        EXPECT_TRUE(outcome.succeed);
    }
    const auto requests = server.requests();
    // Stops the test before the loop indexes a list that is too short. Each exchange is finished
    // before the next begins, so the requests are recorded in the order of the cases.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(requests[i]["headers"]["Content-Length"], std::to_string(cases[i].size()));
        EXPECT_EQ(requests[i]["body"], cases[i]);
    }
}

TEST_F(HttpClientTest, GetReturnsTheBytesOfAnImageAndTheTag) {
    ScratchDirectory images;
    // The length is given because the bytes include zeros, at which a plain literal would be cut:
    // 8 + 4 + 4 = 16. A client that treated the response as a C string would return fewer.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    images.write("icon.png", bytes);
    PromoServerProcess server(servingImages(images.path()));

    const HttpOutcome outcome = exchange(HttpRequest::Type::GET, server.url("/images/icon.png"), "",
                                     "/writable/icon.png");

    EXPECT_TRUE(outcome.succeed);
    EXPECT_EQ(outcome.data, bytes);
    EXPECT_EQ(outcome.tag, "/writable/icon.png");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"], "GET");
    EXPECT_EQ(requests[0]["path"], "/images/icon.png");
    // A GET has no body, so neither Content-Length nor Content-Type may appear.
    EXPECT_EQ(headerNames(requests[0]), (std::set<std::string>{"Accept", "Host"}));
}

TEST_F(HttpClientTest, OnlyA2xxStatusSucceeds) {
    struct Case {
        const char* mode;
        long code;
        bool succeed;
    };
    const Case cases[] = {
        {"list", 200, true},        {"status=201", 201, true},  {"status=204", 204, true},
        {"status=302", 302, false}, {"status=404", 404, false}, {"status=500", 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode belongs to the server's configuration, so each case starts a server of its own.
        PromoServerProcess server(answering(c.mode));
        const HttpOutcome outcome = exchange(HttpRequest::Type::POST, server.url("/Ads2/index.php"), kListBody);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.succeed, c.succeed);
        // An error text must be present exactly when the request failed, including when the server
        // answered properly with a status such as 404.
        EXPECT_EQ(outcome.error.empty(), c.succeed);
    }
}

TEST_F(HttpClientTest, AMissingImageFails) {
    ScratchDirectory images;
    PromoServerProcess server(servingImages(images.path()));
    const HttpOutcome outcome = get(server.url("/images/missing.png"));
    EXPECT_FALSE(outcome.succeed);
    // The server did answer, so its status is reported along with the failure, unlike the refused
    // connection below, which reports 0.
    EXPECT_EQ(outcome.code, 404);
}

TEST_F(HttpClientTest, ARefusedConnectionFailsWithoutAStatus) {
    // Kept in scope for the whole request, so that the port goes on refusing until the outcome is
    // in.
    RefusingPort port;
    const HttpOutcome outcome = get("http://127.0.0.1:" + std::to_string(port.port()) + "/images/a.png");
    EXPECT_FALSE(outcome.succeed);
    // No response arrived, so there is no status to pass on; the error text alone tells what
    // happened.
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.data, "");
    EXPECT_NE(outcome.error, "");
}

TEST_F(HttpClientTest, UrlsOutsideHttpFailWithoutBeingRead) {
    ScratchDirectory files;
    files.write("secret.txt", "local secret");
    // The file URL names a file that exists and has content, so empty data means that the client
    // declined to read it and not that nothing was there. The last two cases have no scheme at
    // all.
    const std::string cases[] = {"file://" + files.path() + "/secret.txt", "ftp://127.0.0.1:1/a.png",
                                 "", "not a url"};
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        const HttpOutcome outcome = get(url);
        EXPECT_FALSE(outcome.succeed);
        EXPECT_EQ(outcome.data, "");
        EXPECT_NE(outcome.error, "");
    }
}

TEST_F(HttpClientTest, AStalledTransferFailsAfterTheReadTimeOutInForceWhenItWasSent) {
    PromoServerProcess server(answering("stall"));
    client()->setTimeoutForRead(1);
    HttpOutcome outcome;
    HttpRequest* request = makeRequest(HttpRequest::Type::POST, server.url("/Ads2/index.php"), "newgame", outcome);
    request->setRequestData(kListBody.data(), kListBody.size());
    // The time-out has to be taken over at this call. If it were looked up later, the change to
    // 3600 seconds below could reach this request, which would then stall for an hour.
    client()->send(request);
    request->release();
    // A later change applies to later requests only.
    client()->setTimeoutForRead(3600);

    ASSERT_TRUE(queue_.runUntil([&] { return outcome.called; }));
    EXPECT_FALSE(outcome.succeed);
    // The server stalled before any status arrived.
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.tag, "newgame");
    EXPECT_NE(outcome.error, "");
    // A request that timed out must not be sent again behind the caller's back.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientTest, ADrippingServerIsCutOffByTheTransferOrTheSpeedLimit) {
    HostileServer server;
    server.answer("/drip", HostileServer::drip(100));
    struct Case {
        const char* name;
        int readTimeout, transferTimeout;
    };
    // A byte every 0.1 s never lets a read time-out run out; the whole transfer's limit or the
    // lowest speed averaged over the read time-out ends it.
    const Case cases[] = {{"transfer time-out", 3600, 1}, {"lowest speed", 1, 0}};
    // In each case only one limit can act. With a read time-out of 3600 s, the 1 s transfer limit
    // has to end it. With the transfer limit at 0, meaning none, about 10 bytes per second has to
    // fall below the lowest speed allowed over 1 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client()->setTimeoutForRead(c.readTimeout);
        client()->setTimeoutForTransfer(c.transferTimeout);
        const HttpOutcome outcome = get(server.baseUrl() + "/drip");
        EXPECT_TRUE(outcome.called);
        EXPECT_FALSE(outcome.succeed);
        // Some spaces had already arrived; a failed transfer hands over none of them.
        EXPECT_EQ(outcome.data, "");
    }
}

TEST_F(HttpClientTest, ARedirectIsNotFollowed) {
    HostileServer server;
    server.answer("/moved", HostileServer::redirect("/target"));
    // The target would answer with a 200, so a client that followed the redirect would succeed and
    // leave a second path in the server's list.
    server.answer("/target", HostileServer::whole("followed"));
    const HttpOutcome outcome = get(server.baseUrl() + "/moved");
    EXPECT_FALSE(outcome.succeed);
    EXPECT_EQ(outcome.code, 302);
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{"/moved"});
}

TEST_F(HttpClientTest, BodiesOverTheCapFailAndAreNotBuffered) {
    struct Case {
        const char* mode;
        const char* how;
    };
    const Case cases[] = {{"huge", "length announced"}, {"huge-chunked", "chunked"}};
    // Read before the first server starts. promo-server is a separate process, so the memory it
    // uses to send the bodies is not counted here.
    const long peakBefore = peakMemoryBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PromoServerProcess server(answering(c.mode));
        const HttpOutcome outcome = exchange(HttpRequest::Type::POST, server.url("/Ads2/index.php"), kListBody);
        EXPECT_FALSE(outcome.succeed);
        EXPECT_EQ(outcome.data, "");
        // 4194304 is 4 * 1024 * 1024, the cap in bytes, which the error text has to name.
        EXPECT_NE(outcome.error.find("4194304"), std::string::npos) << outcome.error;
    }
    // The 100 MB bodies never sat in memory; a few MiB for the capped buffer is the most.
    EXPECT_LT(peakMemoryBytes() - peakBefore, 32L * 1024 * 1024);
}

TEST_F(HttpClientTest, ABodyOfExactlyTheCapIsKept) {
    ScratchDirectory images;
    // The cap itself is allowed: a body of exactly that size is kept whole, and one byte more
    // fails and returns no data, not a shortened body.
    images.write("cap.png", std::string(HttpClient::kMaxResponseBodySize, 'c'));
    images.write("over.png", std::string(HttpClient::kMaxResponseBodySize + 1, 'o'));
    PromoServerProcess server(servingImages(images.path()));

    const HttpOutcome atCap = get(server.url("/images/cap.png"));
    EXPECT_TRUE(atCap.succeed);
    EXPECT_EQ(atCap.data.size(), HttpClient::kMaxResponseBodySize);
    const HttpOutcome overCap = get(server.url("/images/over.png"));
    EXPECT_FALSE(overCap.succeed);
    EXPECT_EQ(overCap.data, "");
}

TEST_F(HttpClientTest, ConcurrentRequestsEachGetTheirOwnResponse) {
    ScratchDirectory images;
    const std::vector<std::string> names = {"a.png", "b.png", "c.png", "d.png", "e.png"};
    for (const std::string& name : names) images.write(name, "bytes of " + name);
    PromoServerProcess server(servingImages(images.path()));

    // Sized before the loop because each request refers to its own element; letting the vector
    // grow later would move the elements and leave those references dangling.
    std::vector<HttpOutcome> outcomes(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, server.url("/images/" + names[i]),
                                           names[i], outcomes[i]);
        client()->send(request);
        // Gives up only the test's own reference; the client holds the request until its response
        // has been handled.
        request->release();
    }
    // The callbacks run on this thread, inside runUntil(), so the outcomes are read here without a
    // lock.
    ASSERT_TRUE(queue_.runUntil([&] {
        for (const HttpOutcome& outcome : outcomes) {
            if (!outcome.called) return false;
        }
        return true;
    }));
    for (size_t i = 0; i < names.size(); ++i) {
        // Responses may arrive in any order. Tag and data are compared per element, so a response
        // delivered to the wrong request would show.
        EXPECT_EQ(outcomes[i].tag, names[i]);
        EXPECT_EQ(outcomes[i].data, "bytes of " + names[i]);
    }
}

TEST_F(HttpClientTest, RequestAndTargetLiveUntilTheCallbackHasRun) {
    PromoServerProcess server;
    bool targetDestroyed = false;
    bool requestDestroyed = false;
    bool called = false;
    bool aliveInCallback = false;
    // Both objects start with one reference, owned by the test, and both are released after
    // send().
    auto* target = new Tracked(&targetDestroyed);
    auto* request = new TrackedRequest(&requestDestroyed);
    request->setUrl(server.url("/ping"));
    request->setResponseCallback(target, [&](HttpClient* client, HttpResponse* response) {
        called = true;
        // Recorded inside the callback and checked afterwards, since both objects are expected to
        // be gone by then. The response must also point to the very request that was sent.
        aliveInCallback = !targetDestroyed && !requestDestroyed && client == HttpClient::getInstance() &&
                          response->getHttpRequest() == request;
    });
    client()->send(request);
    // The screen that made the request leaves: nothing but the pending request holds either.
    request->release();
    target->release();
    // Not a race, however fast the server answers: the callback and the releases that follow it
    // wait until this thread runs the queue.
    EXPECT_FALSE(targetDestroyed);
    EXPECT_FALSE(requestDestroyed);

    ASSERT_TRUE(queue_.runUntil([&] { return called; }));
    EXPECT_TRUE(aliveInCallback);
    // The last references are dropped in the same queued step as the callback, so no further run
    // of the queue is needed.
    EXPECT_TRUE(requestDestroyed);
    EXPECT_TRUE(targetDestroyed);
}

TEST_F(HttpClientTest, ARequestWithoutCallbackIsSentAndThenReleased) {
    PromoServerProcess server;
    bool requestDestroyed = false;
    auto* request = new TrackedRequest(&requestDestroyed);
    request->setUrl(server.url("/impression?id=7"));
    request->setTag("inpress");
    client()->send(request);
    request->release();

    // With no callback to wait for, the request's destruction is the sign that the exchange is
    // over.
    ASSERT_TRUE(queue_.runUntil([&] { return requestDestroyed; }));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The server records the path without the query, which is checked separately below.
    EXPECT_EQ(requests[0]["path"], "/impression");
    EXPECT_EQ(requests[0]["query"], "id=7");
}

TEST_F(HttpClientTest, DestroyInstanceAbandonsAStalledTransferAtOnce) {
    PromoServerProcess server(answering("stall"));
    // An hour for each limit, so a time-out cannot be what ends the transfer during this test.
    client()->setTimeoutForConnect(3600);
    client()->setTimeoutForRead(3600);
    bool targetDestroyed = false;
    bool requestDestroyed = false;
    bool called = false;
    auto* target = new Tracked(&targetDestroyed);
    auto* request = new TrackedRequest(&requestDestroyed);
    request->setUrl(server.url("/Ads2/index.php"));
    request->setRequestType(HttpRequest::Type::POST);
    request->setRequestData(kListBody.data(), kListBody.size());
    request->setResponseCallback(target, [&](HttpClient*, HttpResponse*) { called = true; });
    client()->send(request);
    request->release();
    target->release();
    // Makes sure the transfer is under way, with its request at the server; otherwise the shutdown
    // might only have to drop a request that was still waiting to be sent.
    ASSERT_TRUE(waitForRequests(server, 1));

    // With hour-long time-outs, a shutdown that waited for them would never come back in time.
    auto shutdown = std::async(std::launch::async, [] { HttpClient::destroyInstance(); });
    // Run on another thread so that a slow shutdown shows up as a failed check after 10 s. A
    // future from std::async also waits in its destructor, so the test function cannot return
    // before the shutdown has ended.
    ASSERT_EQ(shutdown.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Runs whatever the shutdown left in the queue: this may free the request and its target but
    // must not call back.
    queue_.runPending();
    EXPECT_FALSE(called);
    EXPECT_TRUE(requestDestroyed);
    EXPECT_TRUE(targetDestroyed);
}

TEST_F(HttpClientTest, AResponseQueuedBeforeDestroyInstanceIsDroppedWithoutCallback) {
    PromoServerProcess server;
    bool requestDestroyed = false;
    bool called = false;
    auto* request = new TrackedRequest(&requestDestroyed);
    request->setUrl(server.url("/ping"));
    request->setResponseCallback([&](HttpClient*, HttpResponse*) { called = true; });
    client()->send(request);
    request->release();
    // Waits until the response is in the queue without running it, so that destroyInstance() comes
    // between the answer and its callback.
    ASSERT_TRUE(queue_.waitForPosted());

    HttpClient::destroyInstance();
    // The queued response still holds the request. It is let go when the queue runs on the main
    // thread, not by destroyInstance().
    EXPECT_FALSE(requestDestroyed);
    queue_.runPending();
    // The queued entry outlives the client, so it has to notice that the client is gone and only
    // release what it holds.
    EXPECT_FALSE(called);
    EXPECT_TRUE(requestDestroyed);
}

}  // namespace
