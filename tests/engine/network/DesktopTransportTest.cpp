// The desktop's choice of transport by scheme: https reaches libcurl, plain http never loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "HttpTestClient.h"
#include "ScriptedServer.h"

namespace {

// Whether this process has libcurl mapped, without loading it.
bool libcurlLoaded() {
    void* handle = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(DesktopTransportTest, HttpsGoesThroughLibcurlWhichPlainHttpNeverLoads) {
    HttpTestClient http;
    ScriptedServer plain({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    EXPECT_EQ(http.get(plain.baseUrl() + "/list").data, "ok");
    EXPECT_FALSE(libcurlLoaded());

    // A listener that reads the start of what comes and hangs up: no handshake ever completes.
    ScriptedServer listener({"", 0, 0, 3});
    const HttpOutcome outcome = http.get(listener.baseUrl("https") + "/list");
    EXPECT_FALSE(outcome.succeed);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_NE(outcome.error, "");
    ASSERT_EQ(listener.received().size(), 1u);
    // The start of a TLS handshake record (type 22, protocol version 3.x), not an HTTP request line.
    EXPECT_EQ(listener.received()[0].substr(0, 2), std::string("\x16\x03", 2));
    EXPECT_TRUE(libcurlLoaded());
}

}  // namespace
