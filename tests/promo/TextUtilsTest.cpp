// MyUtils' base names and HTTP wrappers, and the promotion record's image file names.
#include <gtest/gtest.h>

#include "PromoFixture.h"
#include "core/MyUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "promo/GameAds.h"

namespace {

// One row of the table: `path` goes in and `expected` is the whole result, so an empty `expected`
// means that no base name is left.
struct BaseNameCase {
    const char* path;
    const char* expected;
};

TEST(BaseNameTest, TakesTheTextAfterTheLastSlashOrBackslash) {
    // Both separators count, and the later one decides: "a\b/c.png" is cut at the slash and
    // "a/b\c.png" at the backslash, each giving "c.png". A query stays in the name, and ".." comes
    // back as it is.
    const BaseNameCase cases[] = {
        {"dir/sub/file.png", "file.png"}, {"dir\\file.png", "file.png"}, {"file.png", "file.png"},
        {"dir/", ""},                     {"", ""},                     {"x/img.png?v=2", "img.png?v=2"},
        {"a\\b/c.png", "c.png"},          {"a/b\\c.png", "c.png"},      {"http://h:1/images/..", ".."},
    };
    for (const BaseNameCase& c : cases) {
        // Both functions go through the same rows, so they must agree; the streamed path names the
        // failing row.
        EXPECT_EQ(MyUtils::base_name(c.path), c.expected) << c.path;
        EXPECT_EQ(MyUtils::string_base_name(c.path), c.expected) << c.path;
    }
}

TEST(GameAdsTest, ImageFileNamesComeFromTheirKindsUrls) {
    // The two pictures differ in name and extension, so a getter reading the other kind's URL
    // fails.
    const GameAds record(3, "store://x", "http://h/img/home.png", "", "", "http://h/img/feature.jpg", "", "");
    EXPECT_EQ(record.getImageHome(), "home.png");
    EXPECT_EQ(record.getImageFeature(), "feature.jpg");
    const GameAds bare(0, "", "plain.png", "", "", "", "", "");
    EXPECT_EQ(bare.getImageHome(), "plain.png");
    EXPECT_EQ(bare.getImageFeature(), "");
}

TEST(GameAdsTest, TheConstructorTakesTheIconGroupBeforeTheExitGroup) {
    // Each text argument is a string literal, so two swapped ones would still compile; distinct
    // values expose the mix-up.
    const GameAds record(9, "m", "ii", "ip", "ic", "ei", "ep", "ec");
    EXPECT_EQ(record.id, 9);
    EXPECT_EQ(record.iconMarketUrl, "m");
    EXPECT_EQ(record.iconImageUrl, "ii");
    EXPECT_EQ(record.iconImpressionUrl, "ip");
    EXPECT_EQ(record.iconClickUrl, "ic");
    EXPECT_EQ(record.exitImageUrl, "ei");
    EXPECT_EQ(record.exitImpressionUrl, "ep");
    EXPECT_EQ(record.exitClickUrl, "ec");
}

class HttpWrapperTest : public PromoFixture {};

TEST_F(HttpWrapperTest, APostSendsExactlyTheBodyBytesWithItsTag) {
    PromoServerProcess server;
    std::string tag;
    bool called = false;
    MyUtils::postRequest(server.url("/Ads2/index.php"), "appId=2&platform=0&clientVersion=1", "newgame", nullptr,
                         [&](engine::network::HttpClient*, engine::network::HttpResponse* response) {
                             called = true;
                             tag = response->getHttpRequest()->getTag();
                         });
    // The callback runs only once a frame drains the scheduler queue, hence `runUntil` rather than
    // a plain wait.
    ASSERT_TRUE(runUntil([&] { return called; }));
    EXPECT_EQ(tag, "newgame");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"], "POST");
    // 7 + 1 + 10 + 1 + 15 = 34 bytes; a terminating zero sent along would make 35.
    EXPECT_EQ(requests[0]["body"].get<std::string>().size(), 34u);
    EXPECT_EQ(requests[0]["body"], "appId=2&platform=0&clientVersion=1");
}

TEST_F(HttpWrapperTest, AGetWithoutCallbackStillReachesTheServer) {
    PromoServerProcess server;
    MyUtils::getRequest(server.url("/ping/seen"), "inpress");
    // With no callback to signal the end, the server's own record is the proof of arrival.
    ASSERT_TRUE(waitForServer(server, 1));
    EXPECT_EQ(server.requests()[0]["method"], "GET");
    EXPECT_EQ(server.requests()[0]["path"], "/ping/seen");
}

TEST_F(HttpWrapperTest, EveryRequestSetsTheGamesTimeOutsOnTheSharedClient) {
    // `SetUp` shortened the time-outs to 1 and 1; the reset restores the 5 and 10 expected below.
    PromoConfig::reset();
    engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
    // 99 matches neither expected value, so the checks pass only if the request itself overwrites
    // both.
    client->setTimeoutForConnect(99);
    client->setTimeoutForRead(99);
    RefusingPort port;
    MyUtils::getRequest(port.baseUrl() + "/ping", "inpress");
    EXPECT_EQ(client->getTimeoutForConnect(), 5);
    EXPECT_EQ(client->getTimeoutForRead(), 10);
}

}  // namespace
