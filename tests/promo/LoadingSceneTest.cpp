// The loading screen against promo-server on loopback: the list request, the records it builds,
// the image downloads, every way the fetch can fail (also after the loading budget), and hostile
// image names.
#include "screens/LoadingScene.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DroppingPort.h"
#include "HeldWorker.h"
#include "HostileServer.h"
#include "PromoFixture.h"
#include "PromoRecords.h"
#include "engine/base/Log.h"
#include "engine/textures/TextureCache.h"
#include "screens/MainScene.h"
#include "settings/StageManager.h"

namespace {

// The body is compared as a whole, so order and spelling of the parameters matter. The test also
// checks its length of 34 bytes, which leaves no room for a closing zero byte.
const std::string kListBody = "appId=2&platform=0&clientVersion=1";

// One element of "ads" whose images are icon<i>.png and exit<i>.png on the server.
nlohmann::json element(int i) { return promoRecord("{{BASE}}", "/images", i); }

// A list of `count` elements.
std::string listOf(int count) { return promoList("{{BASE}}", "/images", count); }

PromoServerProcess::Config serving(const std::string& listText, const std::string& imageDir,
                                   const std::string& mode = "list") {
    PromoServerProcess::Config config;
    // The {{BASE}} in a list text is filled in by the server with its own address, which is not
    // known before the server has started.
    config.listText = listText;
    config.imageDir = imageDir;
    config.mode = mode;
    return config;
}

// What a case's loading screen talks to: promo-server with `config`, or without one a port that
// refuses connections.
class CaseServer {
public:
    // No configuration means no server process; baseUrl() then falls back to the port that
    // refuses, so a test can use both cases in the same way.
    explicit CaseServer(const std::optional<PromoServerProcess::Config>& config) {
        if (config) server_.emplace(*config);
    }
    std::string baseUrl() const { return server_ ? server_->baseUrl() : refusing_.baseUrl(); }

private:
    RefusingPort refusing_;
    std::optional<PromoServerProcess> server_;
};

class LoadingSceneTest : public PromoFixture {
protected:
    // Runs a new loading screen that asks the server at `baseUrl`.
    void startLoading(const std::string& baseUrl) {
        // The address has to be set before the scene runs, as the loading screen takes it from
        // PromoConfig for its list request.
        PromoConfig::setPromoUrl(baseUrl);
        driver().runScene(LoadingScene::scene());
    }
    // Runs frames until the home screen shows; false if it never does.
    bool reachHome() {
        // Ten seconds is the cap, so a loading screen that gets stuck fails the test instead of
        // hanging it.
        return runUntil([] { return runningScreen<MainScene>() != nullptr; }, std::chrono::seconds(10));
    }
    // The ids of the context's records, in list order.
    static std::vector<int> recordIds() {
        std::vector<int> ids;
        for (const auto& record : Context::getInstance()->listAds) ids.push_back(record->id);
        return ids;
    }
    // True when the sandbox holds only the writable directory, the store's files and `images` in it.
    ::testing::AssertionResult onlyWritten(const std::set<std::string>& images) const {
        // Looks for extra files only: a name in `images` may be missing without a failure, so
        // tests that need a file check it themselves.
        for (const std::string& path : sandboxFiles()) {
            // A comparison by prefix, so the files a database keeps beside its main one, such as
            // settings.db-wal, pass as well.
            if (path == "data" || path.rfind(std::string("data/") + engine::SettingsStore::kFileName, 0) == 0) continue;
            // Five is the length of "data/"; the rest is the bare name to look up. A file in a
            // deeper folder keeps its slash and so matches no plain name.
            if (path.rfind("data/", 0) == 0 && images.count(path.substr(5))) continue;
            return ::testing::AssertionFailure() << "unexpected file " << path;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(LoadingSceneTest, TheListRequestIsOnePostOfTheFixedBodyTaggedNewgame) {
    // With an empty list there are no images to fetch, so the list request has to be the only one
    // the server sees.
    PromoServerProcess server(serving(listOf(0), serverImages()));
    startLoading(server.baseUrl());
    ASSERT_TRUE(reachHome());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/Ads2/index.php");
    EXPECT_EQ(requests[0]["query"], "");
    EXPECT_EQ(requests[0]["body"], kListBody);
    EXPECT_EQ(requests[0]["body"].get<std::string>().size(), 34u);
    const auto tagged = sentWithTag("newgame");
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0].method, "POST");
    EXPECT_EQ(tagged[0].url, server.url("/Ads2/index.php"));
}

TEST_F(LoadingSceneTest, RecordsFollowTheServerOrderWithCaseFreeNamesAndDefaults) {
    // Member names in other letter cases; the second element lacks its id and store link.
    const std::string list = R"({"ADS": [
        {"ID": 30, "IconMarketURL": "store://thirty", "iconimageurl": "{{BASE}}/images/icon30.png",
         "ICONIMPRESSIONURL": "{{BASE}}/ping/i30", "iconClickUrl": "{{BASE}}/ping/c30",
         "ExitImageUrl": "{{BASE}}/images/exit30.png", "exitImpressionUrl": "{{BASE}}/ping/ei30",
         "exitClickURL": "{{BASE}}/ping/ec30"},
        {"iconImageUrl": "{{BASE}}/images/icon0.png"},
        {"id": 10, "iconMarketUrl": "store://ten"}
    ]})";
    // The images these records name are on disk already, so the test needs no downloads and deals
    // with the parsing alone.
    storeImage("icon30.png");
    storeImage("exit30.png");
    storeImage("icon0.png");
    PromoServerProcess server(serving(list, serverImages()));
    startLoading(server.baseUrl());
    ASSERT_TRUE(reachHome());

    Context* context = Context::getInstance();
    // The order is the server's, not sorted by id. The element without an id gets 0, and the one
    // without images is kept as a record too.
    EXPECT_EQ(recordIds(), (std::vector<int>{30, 0, 10}));
    EXPECT_EQ(context->numberAds, 3);
    const GameAds& first = *context->listAds[0];
    EXPECT_EQ(first.iconMarketUrl, "store://thirty");
    EXPECT_EQ(first.iconImageUrl, server.url("/images/icon30.png"));
    EXPECT_EQ(first.iconImpressionUrl, server.url("/ping/i30"));
    EXPECT_EQ(first.iconClickUrl, server.url("/ping/c30"));
    EXPECT_EQ(first.exitImageUrl, server.url("/images/exit30.png"));
    EXPECT_EQ(first.exitImpressionUrl, server.url("/ping/ei30"));
    EXPECT_EQ(first.exitClickUrl, server.url("/ping/ec30"));
    const GameAds& second = *context->listAds[1];
    EXPECT_EQ(second.id, 0);
    EXPECT_EQ(second.iconMarketUrl, "");
    EXPECT_EQ(second.exitImageUrl, "");
    EXPECT_EQ(context->listAds[2]->iconImageUrl, "");
    // The list's own settings were absent.
    EXPECT_TRUE(context->isGooglePlus);
    // 120 is the default for both times when the list does not give them.
    EXPECT_EQ(context->interstitialTime, 120);
    EXPECT_EQ(context->refreshTime, 120);
}

TEST_F(LoadingSceneTest, TheListsSettingsAreStored) {
    struct Case {
        const char* list;
        bool googlePlus;
        int interstitialTime, refreshTime;
    };
    // googlePlus holds for numbers above zero, so 2 is true while 0 and -1 are false. A fraction
    // is cut, not rounded: 7.9 becomes 7. Settings do not carry over from one list to the next:
    // the 45 of the first case is back at 120 in the second, and so is the 7 in the third.
    const Case cases[] = {
        {R"({"googlePlus": 0, "interstitialTime": 30, "refreshTime": 45, "ads": []})", false, 30, 45},
        {R"({"GOOGLEPLUS": 2, "interstitialtime": 7.9, "ads": []})", true, 7, 120},
        {R"({"googlePlus": -1, "ads": []})", false, 120, 120},
    };
    for (const Case& c : cases) {
        PromoServerProcess server(serving(c.list, serverImages()));
        startLoading(server.baseUrl());
        ASSERT_TRUE(reachHome()) << c.list;
        Context* context = Context::getInstance();
        EXPECT_EQ(context->isGooglePlus, c.googlePlus) << c.list;
        EXPECT_EQ(context->interstitialTime, c.interstitialTime) << c.list;
        EXPECT_EQ(context->refreshTime, c.refreshTime) << c.list;
    }
}

TEST_F(LoadingSceneTest, ImagesAreFetchedAFewAtATimeSkippingStoredOnes) {
    for (int i = 0; i < 4; ++i) {
        serveImage("icon" + std::to_string(i) + ".png", "x.png");
        serveImage("exit" + std::to_string(i) + ".png", "hint.png");
    }
    // Two of the eight images are there beforehand, one of each kind, which leaves six to fetch.
    storeImage("exit0.png");
    storeImage("icon1.png");
    PromoServerProcess server(serving(listOf(4), serverImages()));
    startLoading(server.baseUrl());

    size_t mostInFlight = 0;
    ASSERT_TRUE(runUntil([&] {
        const size_t sentImages = sent().size() - sentWithTag("newgame").size();
        // Takes off the two images stored before the start, so that only files that came from
        // downloads count.
        const size_t arrived = storedImages().size() - 2;
        // A download counts as in flight from its request until its file is on disk: with three
        // sent and one arrived, two are open. The largest value over the frames is held against
        // kParallelDownloads.
        mostInFlight = std::max(mostInFlight, sentImages - arrived);
        return runningScreen<MainScene>() != nullptr;
    }));
    EXPECT_LE(mostInFlight, static_cast<size_t>(LoadingScene::kParallelDownloads));
    std::vector<std::string> paths = serverPaths(server);
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "/Ads2/index.php");
    // Downloads that run side by side may reach the server in any order, so everything after the
    // list request is sorted. The list itself has to come first and is checked before that.
    std::sort(paths.begin() + 1, paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/Ads2/index.php", "/images/exit1.png", "/images/exit2.png",
                                               "/images/exit3.png", "/images/icon0.png", "/images/icon2.png",
                                               "/images/icon3.png"}));
    EXPECT_EQ(readFile(dataDir() + "/icon0.png"), assetBytes("x.png"));
    EXPECT_EQ(readFile(dataDir() + "/exit2.png"), assetBytes("hint.png"));
    EXPECT_EQ(sentWithTag(dataDir() + "/icon2.png").size(), 1u);
    EXPECT_TRUE(onlyWritten({"icon0.png", "icon1.png", "icon2.png", "icon3.png", "exit0.png", "exit1.png", "exit2.png",
                             "exit3.png"}));
    EXPECT_EQ(driver().log().count("No Response"), 0);
}

// Home comes once the pictures have come, while they are still being checked and written; its
// banner waits for its picture to reach its file rather than fetch it again, and every picture
// still ends on disk whole, under its own name only.
TEST_F(LoadingSceneTest, HomeComesWhileThePicturesAreWrittenAndTheyStillEndOnDiskWhole) {
    serveImage("icon0.png", "x.png");
    serveImage("exit0.png", "hint.png");
    PromoServerProcess server(serving(listOf(1), serverImages()));
    // No budget runs out here: only the pictures' coming can send the screen home.
    PromoConfig::setLoadingBudget(600);
    HeldWorker worker;
    startLoading(server.baseUrl());
    const bool home = reachHome();
    // Frames of home while the writes wait: the banner looks for its picture in each.
    driver().advanceFrames(30);
    const std::set<std::string> storedWhileHeld = storedImages();
    worker.release();
    ASSERT_TRUE(home);
    EXPECT_TRUE(storedWhileHeld.empty());
    LayerAds* banner = dynamic_cast<LayerAds*>(runningScreen<MainScene>()->getChildren().back());
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->getIsReady());

    // The outcomes come back; the banner then finds its file and decodes it on the worker.
    driver().advanceFrames(1);
    EXPECT_EQ(readFile(dataDir() + "/icon0.png"), assetBytes("x.png"));
    EXPECT_EQ(readFile(dataDir() + "/exit0.png"), assetBytes("hint.png"));
    EXPECT_EQ(storedImages(), (std::set<std::string>{"exit0.png", "icon0.png"}));
    ASSERT_TRUE(runUntil([&] {
        engine::BackgroundWork::getInstance()->waitUntilIdle();
        return banner->getIsReady();
    }));
    EXPECT_EQ(sentWithTag(dataDir() + "/icon0.png").size(), 1u);
    EXPECT_EQ(sentWithTag(dataDir() + "/exit0.png").size(), 1u);
}

TEST_F(LoadingSceneTest, StoredImagesAreNotFetchedAgainAndOneImageForBothKindsIsFetchedOnce) {
    serveImage("both.png");
    storeImage("icon1.png");
    storeImage("exit1.png");
    nlohmann::json ads = nlohmann::json::array({element(1), element(2)});
    // Both kinds of the second record share one address. One request must do for the two, or the
    // same path would be written twice.
    ads[1]["iconImageUrl"] = "{{BASE}}/images/both.png";
    ads[1]["exitImageUrl"] = "{{BASE}}/images/both.png";
    PromoServerProcess server(serving(nlohmann::json{{"ads", ads}}.dump(), serverImages()));
    startLoading(server.baseUrl());
    ASSERT_TRUE(reachHome());
    EXPECT_EQ(serverPaths(server), (std::vector<std::string>{"/Ads2/index.php", "/images/both.png"}));
    EXPECT_TRUE(isStored("both.png"));
}

// A data folder given relative to the working folder (as "--data-dir data" does) still finds the
// images stored in it: they are not fetched again and the banner shows them.
TEST_F(LoadingSceneTest, WithARelativeDataFolderStoredImagesAreFoundAndNotFetchedAgain) {
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    // From here on the relative path "data" means the sandbox's data directory, where the helper
    // functions expect the files.
    std::filesystem::current_path(sandbox());
    // The store is closed before the writable path changes, so that it is opened again under the
    // new one.
    engine::SettingsStore::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath("data");
    storeImage("icon1.png");
    storeImage("exit1.png");
    PromoServerProcess server(serving(nlohmann::json{{"ads", nlohmann::json::array({element(1)})}}.dump(), serverImages()));
    startLoading(server.baseUrl());
    const bool home = reachHome();
    // The folder is put back before the assertion, because a failed ASSERT leaves the function at
    // once and later tests would then run inside the sandbox.
    std::filesystem::current_path(workingFolder);
    ASSERT_TRUE(home);
    EXPECT_EQ(serverPaths(server), std::vector<std::string>{"/Ads2/index.php"});
    EXPECT_EQ(recordIds(), std::vector<int>{1});
}

TEST_F(LoadingSceneTest, AFailedDownloadIsLoggedAndTheSequenceGoesOnToTheHomeScreen) {
    serveImage("icon0.png");
    PromoServerProcess server(serving(listOf(1), serverImages()));
    startLoading(server.baseUrl());
    ASSERT_TRUE(reachHome());
    // exit0.png is missing on the server (404): logged, nothing stored. Both go out at once.
    std::vector<std::string> paths = serverPaths(server);
    // The two image requests may arrive in either order, so the paths are sorted before they are
    // compared.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/Ads2/index.php", "/images/exit0.png", "/images/icon0.png"}));
    EXPECT_EQ(driver().log().count("No Response"), 1);
    EXPECT_EQ(storedImages(), std::set<std::string>{"icon0.png"});
    // A record survives the loss of one of its images; it is not dropped because exit0.png could
    // not be fetched.
    EXPECT_EQ(recordIds(), (std::vector<int>{0}));
}

// One way for the list fetch to go wrong, or to look as if it had, and the state it must leave:
// which records exist, how often a JSON error was logged, and whether the text was kept.
struct FailureCase {
    const char* name;
    // Empty: nothing listens on the port.
    const char* mode;
    std::string list;
    std::vector<int> records;
    int jsonErrors;
    // Whether the answer is stored for later starts.
    bool stored = false;
};

TEST_F(LoadingSceneTest, EveryFailedFetchEndsOnTheHomeScreen) {
    const std::string good = listOf(2);
    // The middle element has a text where its id should be a number. Reading stops there: element
    // 0 stays, element 2 is not reached, and the list is not kept for later starts.
    const std::string badElement =
        nlohmann::json{{"ads", {element(0), {{"id", "seven"}}, element(2)}}}.dump();
    // A missing "ads" member is a valid list without records and is stored, while one of the wrong
    // type is an error. The JSON error line belongs to text that parses but has the wrong shape: a
    // body that is not JSON at all logs none. The zero byte case keeps both records, since the
    // text before the byte is complete.
    const FailureCase cases[] = {
        {"refused connection", "", good, {}, 0},
        {"server that stalls", "stall", good, {}, 0},
        {"404", "status=404", good, {}, 0},
        {"500", "status=500", good, {}, 0},
        {"body that is not JSON", "not-json", good, {}, 0},
        {"empty body", "empty", good, {}, 0},
        {"zero ads", "list", listOf(0), {}, 0, true},
        {"no ads member", "list", R"({"googlePlus": 1})", {}, 0, true},
        {"ads that is no array", "list", R"({"ads": {"id": 1}})", {}, 1},
        {"a list that is no object", "list", "[1, 2]", {}, 1},
        {"an element of the wrong type", "list", badElement, {0}, 1},
        {"100 MB body", "huge", good, {}, 0},
        {"100 MB body sent chunked", "huge-chunked", good, {}, 0},
        {"zero byte after the list", "zero-byte", good, {0, 1}, 0, true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With the images on disk no download can fail, so the check that "No Response" is absent
        // speaks about the list request alone.
        storeRecordImages(3);
        // Tests the first character of the mode: an empty mode gives no configuration, and so the
        // port that refuses.
        CaseServer server(*c.mode ? std::optional(serving(c.list, serverImages(), c.mode)) : std::nullopt);
        driver().log().clear();
        startLoading(server.baseUrl());
        ASSERT_TRUE(reachHome());
        EXPECT_EQ(recordIds(), c.records);
        EXPECT_EQ(driver().log().count("error at process json"), c.jsonErrors);
        EXPECT_EQ(driver().log().count("No Response"), 0);
        // Only an answer that parses is kept for later starts, one with no records too.
        EXPECT_EQ(!StageManager::getListGame().empty(), c.stored);
        EXPECT_TRUE(onlyWritten({"icon0.png", "icon1.png", "icon2.png", "exit0.png", "exit1.png", "exit2.png"}));
        // Clears the stored list, which would otherwise be the next case's fallback and give it
        // records it must not have.
        StageManager::setListGame("");
    }
}

TEST_F(LoadingSceneTest, AZeroByteEndsTheListText) {
    storeRecordImages(2);
    PromoServerProcess server(serving(listOf(2), serverImages(), "zero-byte"));
    startLoading(server.baseUrl());
    ASSERT_TRUE(reachHome());
    std::string expected = listOf(2);
    // Fills in the address as the server does; 8 is the length of {{BASE}}. The loop ends because
    // the address that is put in does not contain the placeholder.
    for (size_t at; (at = expected.find("{{BASE}}")) != std::string::npos;) expected.replace(at, 8, server.baseUrl());
    // What is stored is the received text up to the zero byte, character for character, not a list
    // written anew from the records.
    EXPECT_EQ(StageManager::getListGame(), expected);
}

// Pairs a text stored by an earlier start with what the server answers now, to show which of the
// two the records come from and what is stored afterwards.
struct FallbackCase {
    const char* name;
    std::string stored;
    // The server's answer; empty: nothing listens.
    std::string served;
    std::vector<int> records;
    int jsonErrors;
    // The stored text afterwards; nothing: unchanged.
    std::optional<std::string> storedAfter;
};

TEST_F(LoadingSceneTest, TheStoredListIsTheFallbackOfAFailedFetchAndIsTriedOnce) {
    // This text goes straight into the store, so its {{BASE}} is not filled in. The images are
    // still found, because the last part of each address names the file on disk.
    const std::string storedGood = nlohmann::json{{"ads", {element(5), element(6)}}}.dump();
    const std::string badElement = nlohmann::json{{"ads", {{{"iconImageUrl", 3}}}}}.dump();
    // An answer that parses wins even when it is empty, so the stored list steps in only after a
    // failure. In the last case the served list fails first and the stored one second, which makes
    // two errors; a third would mean that the fallback was tried again. A stored text that cannot
    // be read is left as it is.
    const FallbackCase cases[] = {
        {"offline with a stored list", storedGood, "", {5, 6}, 0, std::nullopt},
        // The server withdrew its promotions: its empty list replaces the stored one.
        {"zero ads from the server", storedGood, listOf(0), {}, 0, listOf(0)},
        {"a stored text that is not JSON", "not json", "", {}, 0, std::nullopt},
        {"a stored list with zero ads", listOf(0), listOf(0), {}, 0, std::nullopt},
        {"a bad element both times", badElement, badElement, {}, 2, std::nullopt},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        storeImage("icon5.png");
        storeImage("exit5.png");
        storeImage("icon6.png");
        storeImage("exit6.png");
        StageManager::setListGame(c.stored);
        CaseServer server(c.served.empty() ? std::nullopt : std::optional(serving(c.served, serverImages())));
        driver().log().clear();
        startLoading(server.baseUrl());
        ASSERT_TRUE(reachHome());
        EXPECT_EQ(recordIds(), c.records);
        EXPECT_EQ(driver().log().count("error at process json"), c.jsonErrors);
        EXPECT_EQ(StageManager::getListGame(), c.storedAfter.value_or(c.stored));
    }
}

TEST_F(LoadingSceneTest, AFetchedListServesAnOfflineStartWithItsStoredImages) {
    for (int i = 0; i < 2; ++i) {
        serveImage("icon" + std::to_string(i) + ".png");
        serveImage("exit" + std::to_string(i) + ".png");
    }
    {
        PromoServerProcess server(serving(listOf(2), serverImages()));
        startLoading(server.baseUrl());
        ASSERT_TRUE(reachHome());
    }
    EXPECT_NE(StageManager::getListGame(), "");

    RefusingPort offline;
    startLoading(offline.baseUrl());
    ASSERT_TRUE(reachHome());
    EXPECT_EQ(recordIds(), (std::vector<int>{0, 1}));
    // The home screen's banner shows a stored image at once.
    driver().advanceFrames(1);
    // The banner is taken to be the last child of the home screen; the cast gives null if
    // something else is added after it, and the next line stops the test there.
    auto* banner = dynamic_cast<LayerAds*>(runningScreen<MainScene>()->getChildren().back());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->getIsReady());
}

TEST_F(LoadingSceneTest, HostileImageNamesAreNeverFetchedNorWritten) {
    // 296 letters and the four characters of ".png" make 300, too long for an accepted name.
    const std::string tooLong = std::string(296, 'n') + ".png";
    const char* names[] = {"..", ".hidden", tooLong.c_str(), "settings.db", "settings.db-wal", "a%2F..%2Fb.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The level lives in the settings store and serves as a witness: if an image were written
        // over settings.db, the 7 would be gone at the end of the round.
        StageManager::setCurentLevel(7);
        serveImage("icon0.png");
        // The long name gets no file on the server, as common file systems stop at 255 bytes for a
        // name.
        if (std::string(name).size() < 200) writeFile(serverImages() + "/" + name, "not a picture");
        nlohmann::json ads = nlohmann::json::array({element(0)});
        ads[0]["exitImageUrl"] = std::string("{{BASE}}/images/") + name;
        PromoServerProcess server(serving(nlohmann::json{{"ads", ads}}.dump(), serverImages()));
        driver().log().clear();
        startLoading(server.baseUrl());
        ASSERT_TRUE(reachHome());

        EXPECT_EQ(recordIds(), (std::vector<int>{0}));
        // The record's good image is still fetched, so a bad name costs the record that one image
        // and nothing else. No request for the bad name reaches the server.
        EXPECT_EQ(serverPaths(server), (std::vector<std::string>{"/Ads2/index.php", "/images/icon0.png"}));
        // A refused name is logged in the same words as a failed download, although no request
        // went out for it.
        EXPECT_EQ(driver().log().count("No Response"), 1);
        EXPECT_TRUE(onlyWritten({"icon0.png"}));
        // Closing the store makes the next read come from the file on disk, not from values still
        // held in memory.
        engine::SettingsStore::destroyInstance();
        EXPECT_EQ(StageManager::getCurentLevel(), 7);
        // Each round expects a request for icon0.png, which would be skipped if the file of the
        // round before were still there.
        std::filesystem::remove(dataDir() + "/icon0.png");
    }
}

TEST_F(LoadingSceneTest, TheBudgetIsWallClockTimeAlsoWhileFramesAreHeldUp) {
    HostileServer server;
    // Since no answer ever comes, the one second budget is the only thing left that can end the
    // loading screen.
    server.answer(LoadingScene::kListPath, HostileServer::neverAnswer());
    PromoConfig::setLoadingBudget(1);
    startLoading(server.baseUrl());
    driver().advanceFrames(1);
    ASSERT_NE(runningScreen<LoadingScene>(), nullptr);
    // Frames held up (a long decode) advance the frame clock by 1/30 s at most; the wall clock
    // still ends the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    driver().advanceFrames(1);
    EXPECT_NE(runningScreen<MainScene>(), nullptr);
}

TEST_F(LoadingSceneTest, TheLoadingScreenShowsTheLogoAndASpinningSignAndIgnoresTheBackKey) {
    PromoServerProcess server(serving(listOf(0), serverImages(), "stall"));
    startLoading(server.baseUrl());
    auto* loading = runningScreen<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(driver().backend().framesDrawn(), 1);
    EXPECT_EQ(driver().backend().lastFrame().size(), 1u) << "the first frame shows the logo alone";
    // Once it is shown, the atlases load and the sign from them joins it for the next frame.
    ASSERT_EQ(loading->getChildrenCount(), 2u);
    driver().advanceFrames(1);
    EXPECT_EQ(driver().backend().lastFrame().size(), 2u);
    engine::Node* sign = loading->getChildren()[1];
    EXPECT_EQ(sign->getPosition(), engine::Vec2(240, 500));
    const float before = sign->getRotation();
    driver().advanceSeconds(0.2);
    EXPECT_NEAR(sign->getRotation() - before, 30, 0.5);
    driver().pressBack();
    EXPECT_EQ(runningScreen<LoadingScene>(), loading);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("btn_play.png"), nullptr);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("loading.png"), nullptr);
}

// Once the logo is shown and the big atlas loaded, home's own pictures decode off the main thread,
// and the home screen takes them from there.
TEST_F(LoadingSceneTest, HomesPicturesDecodeAheadOnceTheLogoIsShownAndHomeTakesThem) {
    PromoServerProcess server(serving(listOf(0), serverImages(), "stall"));
    PromoConfig::setLoadingBudget(0.5f);
    startLoading(server.baseUrl());
    ASSERT_NE(runningScreen<LoadingScene>(), nullptr);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const char* const pictures[] = {"bg_home.jpg", "title_tesk.png"};
    for (const char* name : pictures) {
        EXPECT_TRUE(cache->isDecodingAhead(name)) << name;
        EXPECT_EQ(cache->getTextureForKey(name), nullptr) << name;
    }
    ASSERT_TRUE(reachHome());
    for (const char* name : pictures) {
        EXPECT_FALSE(cache->isDecodingAhead(name)) << name;
        EXPECT_NE(cache->getTextureForKey(name), nullptr) << name;
    }
}

TEST_F(LoadingSceneTest, LeavingTheLoadingScreenDropsTheSharedAtlas) {
    PromoServerProcess server(serving(listOf(0), serverImages()));
    startLoading(server.baseUrl());
    ASSERT_TRUE(reachHome());
    // One more frame is run after the home screen shows, so the check comes after the change of
    // scene and not in the middle of it.
    driver().advanceFrames(1);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bg_quit.png"), nullptr);
    // Not the whole frame cache is emptied: btn_play.png was there during loading and must still
    // be found on the home screen.
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("btn_play.png"), nullptr);
}

// Records whose pictures are stored, so that no download is needed: only their source differs.
const std::string kNowhere = "http://127.0.0.1:1";

std::string listOfRecords(const std::vector<int>& ids) {
    nlohmann::json ads = nlohmann::json::array();
    for (int id : ids) ads.push_back(promoRecord(kNowhere, "/images", id));
    return nlohmann::json{{"ads", ads}}.dump();
}

class StoredListTest : public LoadingSceneTest {
protected:
    // Stores the pictures of records `ids`.
    void storePicturesOf(const std::vector<int>& ids) {
        for (int id : ids) {
            storeImage("icon" + std::to_string(id) + ".png");
            storeImage("exit" + std::to_string(id) + ".png");
        }
    }
    // As an earlier start left it: the list of records 5 and 6, and their pictures.
    void storeEarlierList() {
        storePicturesOf({5, 6});
        StageManager::setListGame(listOfRecords({5, 6}));
    }
    // True when the home screen's banner shows a stored picture on its first frame.
    bool homeBannerShowsAtOnce() {
        driver().advanceFrames(1);
        MainScene* home = runningScreen<MainScene>();
        auto* banner = home ? dynamic_cast<LayerAds*>(home->getChildren().back()) : nullptr;
        return banner && banner->getIsReady();
    }
};

// Whichever ends first, the loading budget or the request's own time-out, home shows the stored list.
TEST_F(StoredListTest, WithNoListFromTheServerHomeShowsTheStoredOneWhicheverEndsFirst) {
    enum class Server { Silent, Refusing, Dropping };
    const struct {
        const char* name;
        Server server;
        float budget;
    } cases[] = {
        {"accepts, never answers: the budget first", Server::Silent, 0.3f},
        {"accepts, never answers: the read time-out first", Server::Silent, 3},
        {"refused", Server::Refusing, 3},
        {"connect dropped: the budget first", Server::Dropping, 0.3f},
        {"connect dropped: the connect time-out first", Server::Dropping, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeEarlierList();
        std::optional<HostileServer> silent;
        std::optional<RefusingPort> refusing;
        std::optional<DroppingPort> dropping;
        std::string base;
        switch (c.server) {
            case Server::Silent:
                silent.emplace();
                silent->answer(LoadingScene::kListPath, HostileServer::neverAnswer());
                base = silent->baseUrl();
                break;
            case Server::Refusing:
                base = refusing.emplace().baseUrl();
                break;
            case Server::Dropping:
                base = dropping.emplace().baseUrl();
                break;
        }
        PromoConfig::setLoadingBudget(c.budget);
        startLoading(base);
        ASSERT_TRUE(reachHome());
        EXPECT_EQ(recordIds(), (std::vector<int>{5, 6}));
        EXPECT_TRUE(homeBannerShowsAtOnce());
        EXPECT_EQ(StageManager::getListGame(), listOfRecords({5, 6}));
    }
}

// The server's list answered before the budget ends is shown; one answered after it is kept for
// the next start, while home goes on with the stored list.
TEST_F(StoredListTest, AListBeforeTheBudgetIsShownAndOneAfterItServesTheNextStart) {
    const std::string served = listOfRecords({0, 1});
    const struct {
        const char* name;
        bool answersBeforeTheBudget;
        float budget;
        std::vector<int> onHome;
    } cases[] = {
        {"answer before the budget", true, 5, {0, 1}},
        {"answer after the budget", false, 0.3f, {5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeEarlierList();
        storePicturesOf({0, 1});
        HostileServer server;
        server.answer(LoadingScene::kListPath, HostileServer::held(served));
        PromoConfig::setLoadingBudget(c.budget);
        startLoading(server.baseUrl());
        ASSERT_TRUE(runUntil([&] { return !server.requestedPaths().empty(); }));
        if (c.answersBeforeTheBudget) server.release();
        ASSERT_TRUE(reachHome());
        EXPECT_EQ(recordIds(), c.onHome);
        EXPECT_TRUE(homeBannerShowsAtOnce());

        server.release();
        ASSERT_TRUE(runUntil([&] { return StageManager::getListGame() == served; }));
        // Home keeps what it shows.
        driver().advanceFrames(1);
        EXPECT_EQ(recordIds(), c.onHome);

        RefusingPort offline;
        startLoading(offline.baseUrl());
        ASSERT_TRUE(reachHome());
        EXPECT_EQ(recordIds(), (std::vector<int>{0, 1}));
    }
}

TEST_F(StoredListTest, AnUnusableListAfterTheBudgetLeavesTheStoredOne) {
    HostileServer server;
    server.answer(LoadingScene::kListPath, HostileServer::held(R"({"ads": [{"id": "seven"}]})"));
    storeEarlierList();
    PromoConfig::setLoadingBudget(0.3f);
    startLoading(server.baseUrl());
    ASSERT_TRUE(reachHome());
    const uint64_t before = responsesPosted();
    server.release();
    // The frame after the answer was handed over has run its callback.
    ASSERT_TRUE(runUntil([&] { return responsesPosted() > before; }));
    driver().advanceFrames(1);
    EXPECT_EQ(StageManager::getListGame(), listOfRecords({5, 6}));
}

// A server's list broken part-way keeps its records, and the stored list adds its own up to the
// cap, without those the server sent too.
TEST_F(StoredListTest, ABrokenListAndTheStoredOneMakeAtMostTheCapWithNoRecordTwice) {
    std::vector<int> servedIds, storedIds, expected;
    for (int id = 100; id < 120; ++id) servedIds.push_back(id);
    for (int id = 100; id < 105; ++id) storedIds.push_back(id);
    for (int id = 200; id < 227; ++id) storedIds.push_back(id);
    expected = servedIds;
    for (int id = 200; id < 212; ++id) expected.push_back(id);
    ASSERT_EQ(storedIds.size(), LoadingScene::kMaxRecords);
    ASSERT_EQ(expected.size(), LoadingScene::kMaxRecords);
    storePicturesOf(servedIds);
    storePicturesOf(storedIds);
    StageManager::setListGame(listOfRecords(storedIds));
    nlohmann::json broken = nlohmann::json::parse(listOfRecords(servedIds));
    broken["ads"].push_back({{"id", "seven"}});
    HostileServer server;
    server.answer(LoadingScene::kListPath, HostileServer::whole(broken.dump()));
    driver().log().clear();
    startLoading(server.baseUrl());
    ASSERT_TRUE(reachHome());
    EXPECT_EQ(recordIds(), expected);
    EXPECT_EQ(driver().log().count("error at process json"), 1);
}

}  // namespace
