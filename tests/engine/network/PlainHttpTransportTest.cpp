// The desktop's plain-HTTP transport against raw bytes on loopback: answers an HTTP server
// library would never write, and the URLs it turns into request lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HttpTestClient.h"
#include "ScriptedServer.h"

namespace {

// Each row pairs raw bytes with the outcome they must give. The code shows how far the answer got:
// 0 when no complete, valid header arrived, 200 when the header was good and the body failed. A
// failed row must hand over no partial body, so "short" is dropped although it was received.
TEST(PlainHttpTransportTest, RawAnswersAreTakenAsHttpMeansThem) {
    struct Case {
        const char* name;
        ScriptedServer::Script script;
        bool succeed;
        long code;
        std::string data;
    };
    // Chunk sizes are hexadecimal: 5 bytes "hello", then 6 bytes " world", then the zero chunk
    // that ends the body, 11 bytes in all. Sent one byte at a time with 2 ms between, its 73 bytes
    // take at least 144 ms.
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n";
    const Case cases[] = {
        {"header and chunks a byte at a time", {chunked, 1, 2}, true, 200, "hello world"},
        {"a length over what is sent", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort"}, false, 200, ""},
        {"a length under what is sent", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokay and more"}, true, 200, "ok"},
        {"a body ended by closing", {"HTTP/1.1 200 OK\r\n\r\nto the end"}, true, 200, "to the end"},
        {"an interim answer first", {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, true,
         200, "ok"},
        {"no status line", {"garbage\r\n\r\n"}, false, 0, ""},
        {"a header cut short", {"HTTP/1.1 200 OK\r\nContent-Le"}, false, 0, ""},
        {"nothing at all", {""}, false, 0, ""},
        {"a header over 100 KiB", {"HTTP/1.1 200 OK\r\nX-Pad: " + std::string(120 * 1024, 'a') + "\r\n\r\nok"}, false, 0, ""},
        {"a chunk announced over the cap", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffff\r\n"}, false, 200,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestClient http;
        // The byte-at-a-time answer moves slower than the lowest speed over no read time-out.
        http.client()->setTimeoutForRead(1);
        // A script is fixed when its server is built, so each row needs its own server. It is
        // declared after the client and therefore stops first.
        ScriptedServer server(c.script);
        const HttpOutcome outcome = http.get(server.baseUrl() + "/list");
        EXPECT_EQ(outcome.succeed, c.succeed);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.data, c.data);
        EXPECT_EQ(outcome.error.empty(), c.succeed) << outcome.error;
    }
}

TEST(PlainHttpTransportTest, AChunkOverTheCapFailsAsTheCapSays) {
    HttpTestClient http;
    ScriptedServer server({"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffff\r\n"});
    // 7fffffff is 2,147,483,647 bytes, and none of them follow. Naming the cap of 4,194,304 shows
    // that the announced size was refused, rather than the closed connection being reported as a
    // body cut short.
    EXPECT_NE(http.get(server.baseUrl() + "/list").error.find("4194304"), std::string::npos);
}

TEST(PlainHttpTransportTest, UrlsBecomeTheirRequestLineAndHost) {
    HttpTestClient http;
    ScriptedServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    const std::string authority = server.baseUrl().substr(7);
    struct Case {
        std::string url;
        std::string requestLine;
    };
    // An empty path becomes "/", also in front of a bare query; the fragment "#top" stays out of
    // the request; the scheme is matched whatever its case.
    const Case cases[] = {
        {"http://" + authority, "GET / HTTP/1.1"},
        {"http://" + authority + "?id=7", "GET /?id=7 HTTP/1.1"},
        {"http://" + authority + "/images/a.png?x=1#top", "GET /images/a.png?x=1 HTTP/1.1"},
        {"HTTP://" + authority + "/up", "GET /up HTTP/1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_TRUE(http.get(c.url).succeed);
    }
    const std::vector<std::string> received = server.received();
    // The server closes after every reply, so each get needs a connection of its own and leaves
    // one entry. The loop below indexes received by case, hence the assert.
    ASSERT_EQ(received.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(received[i].substr(0, received[i].find("\r\n")), cases[i].requestLine);
        // The leading line break makes Host match as a header line of its own, not as the tail of
        // another name.
        EXPECT_NE(received[i].find("\r\nHost: " + authority + "\r\n"), std::string::npos) << received[i];
    }
}

TEST(PlainHttpTransportTest, MalformedHttpUrlsFailUnsent) {
    HttpTestClient http;
    ScriptedServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    const std::string authority = server.baseUrl().substr(7);
    // In order: credentials in the authority, a port above 65535, a port with a letter in it, no
    // host, a raw space in the path, and an IPv6 bracket left open.
    const std::string cases[] = {
        "http://user:secret@" + authority + "/", "http://127.0.0.1:99999/", "http://127.0.0.1:8a/",
        "http:///list", "http://" + authority + "/a b", "http://[::1/list",
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        const HttpOutcome outcome = http.get(url);
        EXPECT_FALSE(outcome.succeed);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_NE(outcome.error, "");
    }
    // The credentials and space rows name this server's real port, so a transport that sent them
    // anyway would leave an entry here.
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
