// The promotion banner on its own: showing, rotating on the shared countdown, pinging, taps,
// and fetching a missing image.
#include "promo/LayerAds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "HeldWorker.h"
#include "PromoFixture.h"
#include "engine/base/Log.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "promo/ImageFileWriter.h"

namespace {

// What a test expects of one banner kind. The size is both the banner's content size and the box
// its picture must fit, in units. The prefixes plus a record's position give the names: kind 1
// with record 0 uses the file exit0.png and the pings /ping/exit-impression/0 and
// /ping/exit-click/0.
struct KindCase {
    int kind;
    float width, height;
    const char* imagePrefix;
    const char* pingPrefix;
};

// One box is taller than wide and the other twice as wide as tall, so the same picture can be
// limited by a different side in each.
const KindCase kKinds[] = {
    {0, 165, 225, "icon", "icon"},
    {1, 360, 180, "exit", "exit"},
};

// A server that answers no request, the image downloads included.
PromoServerProcess::Config stallingEverything() {
    // The mode alone is not enough here: modeForAll extends the stall to the image requests, which
    // the tests of a picture still on its way depend on.
    PromoServerProcess::Config config;
    config.mode = "stall";
    config.modeForAll = true;
    return config;
}

// A server that serves the images of `imageDir`.
PromoServerProcess::Config servingImagesOf(const std::string& imageDir) {
    PromoServerProcess::Config config;
    config.imageDir = imageDir;
    return config;
}

// Tests fill the context and the data folder first and then call showBanner, because the banner
// looks for its record and its picture as soon as the scene runs.
class LayerAdsTest : public PromoFixture {
protected:
    // A running scene holding one banner of `kind` for record `first` of the context.
    LayerAds* showBanner(int kind, int first = 0) {
        // The record must already be in listAds. The position matters to the tap tests: (150, 320)
        // lies 50 right of and 20 above the corner at (100, 300). currentAds is set to the same
        // record before the scene runs, so that the first rotation goes on from the record shown.
        engine::Scene* scene = engine::Scene::create();
        LayerAds* banner = LayerAds::createAds(kind, Context::getInstance()->listAds[first].get());
        EXPECT_NE(banner, nullptr);
        banner->setPosition(100, 300);
        scene->addChild(banner);
        Context::getInstance()->currentAds = first;
        driver().runScene(scene);
        return banner;
    }
    // The URLs of the requests sent with `tag`, oldest first.
    std::vector<std::string> urlsWithTag(const std::string& tag) const {
        // Impression pings carry the tag "inpress", click pings "click", and an image download the
        // full path of the file it is meant for. Requests from before the last clearSent are not
        // in the list.
        std::vector<std::string> urls;
        for (const SentRequest& request : sentWithTag(tag)) urls.push_back(request.url);
        return urls;
    }
};

TEST_F(LayerAdsTest, EachKindShowsItsImageAndRotatesEveryTenSecondsWithAnImpressionPing) {
    // Each pass has a server with a base URL of its own, so the context is emptied and filled
    // again; records of the last pass would point at a server that is gone.
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.kind);
        PromoServerProcess server;
        Context::getInstance()->initContext();
        fillContext(server.baseUrl(), 2);
        storeRecordImages(2);
        // The countdown belongs to no single banner and outlives the scene. Without a full one
        // here, the second kind would start with what the first left over and could rotate before
        // its 9.9 seconds are up.
        deltaTime = LayerAds::kRotationSeconds;
        // This has to come before the banner is shown, since showing it sends the first impression
        // ping that is checked below.
        clearSent();
        const std::string prefix = c.pingPrefix;

        LayerAds* banner = showBanner(c.kind);
        EXPECT_EQ(banner->getContentSize(), engine::Size(c.width, c.height));
        EXPECT_TRUE(banner->getIsReady());
        EXPECT_EQ(banner->getPathImage(), std::string(c.imagePrefix) + "0.png");
        // The picture (72 pixels, 48 units) is lower than the kind's area.
        EXPECT_EQ(banner->getHeight(), 48);
        ASSERT_EQ(banner->getChildrenCount(), 1u);
        EXPECT_EQ(banner->getChildren()[0]->getPosition(), engine::Vec2(0, c.height));
        EXPECT_EQ(urlsWithTag("inpress"), std::vector<std::string>{server.url("/ping/" + prefix + "-impression/0")});

        // The two steps close in on the ten-second mark: at 9.9 s record 0 is still there, at 10.1
        // s record 1 has taken over and its own impression has gone out.
        driver().advanceSeconds(9.9);
        EXPECT_EQ(banner->getAds(), Context::getInstance()->listAds[0].get());
        driver().advanceSeconds(0.2);
        EXPECT_EQ(banner->getAds(), Context::getInstance()->listAds[1].get());
        EXPECT_EQ(Context::getInstance()->currentAds, 1);
        EXPECT_EQ(banner->getPathImage(), std::string(c.imagePrefix) + "1.png");
        EXPECT_EQ(urlsWithTag("inpress"), (std::vector<std::string>{server.url("/ping/" + prefix + "-impression/0"),
                                                                    server.url("/ping/" + prefix + "-impression/1")}));
        // At 20.1 s the second rotation has passed the end of the two records and wrapped round to
        // record 0.
        driver().advanceSeconds(10);
        EXPECT_EQ(banner->getAds(), Context::getInstance()->listAds[0].get());
        // The pings travel outside the simulated time, so the server is given time to receive all
        // three: records 0, 1 and 0 again. The pictures are stored and add no requests.
        ASSERT_TRUE(waitForServer(server, 3));
        const auto paths = serverPaths(server);
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/ping/" + prefix + "-impression/0"), 2);
    }
}

TEST_F(LayerAdsTest, WithOneRecordEachRotationShowsItAgainWithAnotherPing) {
    PromoServerProcess server;
    fillContext(server.baseUrl(), 1);
    storeRecordImages(1);
    LayerAds* banner = showBanner(0);
    // Impressions fall at 0, 10 and 20 s, which makes three; the extra 0.1 s keeps the last
    // rotation clear of rounding in the frame steps.
    driver().advanceSeconds(20.1);
    EXPECT_EQ(banner->getAds(), Context::getInstance()->listAds[0].get());
    EXPECT_EQ(sentWithTag("inpress").size(), 3u);
}

// One gesture as three screen points, and whether it counts as a tap on the banner.
struct TapCase {
    const char* name;
    engine::Vec2 down, move, up;
    bool opens;
};

// A tap counts when it both starts and ends inside the banner; where the finger goes in between is
// ignored. The points suit both kinds, whose areas are x 100 to 265, y 300 to 525 and x 100 to
// 460, y 300 to 480: (110, 310) is inside both, (400, 700) is above both and (90, 320) is 10 units
// to the left of both.
TEST_F(LayerAdsTest, ATapOnTheBannerOpensTheStoreLinkThenSendsTheClickPing) {
    // The banner's area on screen: x 100 to 100 + width, y 300 to 300 + height.
    const TapCase taps[] = {
        {"tap inside", {150, 320}, {150, 320}, {150, 320}, true},
        {"moved, ending inside", {150, 320}, {400, 700}, {110, 310}, true},
        {"ending outside", {150, 320}, {150, 320}, {90, 320}, false},
        {"starting outside", {90, 320}, {150, 320}, {150, 320}, false},
    };
    for (const KindCase& kind : kKinds) {
        for (const TapCase& tap : taps) {
            SCOPED_TRACE(std::to_string(kind.kind) + ": " + tap.name);
            PromoServerProcess server;
            Context::getInstance()->initContext();
            fillContext(server.baseUrl(), 1);
            storeRecordImages(1);
            showBanner(kind.kind);
            // Clears the test's own list of sent requests but not what the server has received,
            // which is why the server is later expected to have two requests, the impression and
            // the click.
            clearSent();
            // Host calls pile up over the cases, so a case looks at the growth in their number and
            // at the last one.
            const size_t callsBefore = hostCalls("getOtherApp").size();

            driver().touchDown(tap.down);
            driver().touchMove(tap.move);
            driver().touchUp(tap.up);
            const auto opened = hostCalls("getOtherApp");
            // A gesture that is no tap must leave both traces out: a click ping without an opened
            // link would count a click that never happened.
            if (!tap.opens) {
                EXPECT_EQ(opened.size(), callsBefore);
                EXPECT_TRUE(sentWithTag("click").empty());
                continue;
            }
            ASSERT_EQ(opened.size(), callsBefore + 1);
            EXPECT_EQ(opened.back().args, std::vector<std::string>{"store://app0"});
            EXPECT_EQ(urlsWithTag("click"),
                      std::vector<std::string>{server.url("/ping/" + std::string(kind.pingPrefix) + "-click/0")});
            // The impression ping and the click ping travel apart: either may arrive first.
            ASSERT_TRUE(waitForServer(server, 2));
            const auto paths = serverPaths(server);
            EXPECT_EQ(std::count(paths.begin(), paths.end(), "/ping/" + std::string(kind.pingPrefix) + "-click/0"), 1);
        }
    }
}

TEST_F(LayerAdsTest, ATapOpensTheRecordWhosePictureIsShownNotTheOneWaitingForItsPicture) {
    PromoServerProcess server(stallingEverything());
    fillContext(server.baseUrl(), 2);
    // Record 1's picture is left out on purpose. After the rotation it has to be downloaded, and
    // this server never answers.
    storeImage("icon0.png");
    LayerAds* banner = showBanner(0);
    ASSERT_TRUE(banner->getIsReady());
    driver().advanceSeconds(LayerAds::kRotationSeconds + 0.1);
    // Pointed at record 1, whose picture is still on its way; record 0's picture stays.
    ASSERT_EQ(banner->getAds(), Context::getInstance()->listAds[1].get());
    EXPECT_EQ(banner->getShownAds(), Context::getInstance()->listAds[0].get());
    clearSent();
    // The player taps the picture on screen, so both the link and the click ping must come from
    // getShownAds, record 0, although getAds has already moved on to record 1.
    driver().tap({150, 320});
    ASSERT_EQ(hostCalls("getOtherApp").size(), 1u);
    EXPECT_EQ(hostCalls("getOtherApp")[0].args, std::vector<std::string>{"store://app0"});
    EXPECT_EQ(urlsWithTag("click"), std::vector<std::string>{server.url("/ping/icon-click/0")});
}

TEST_F(LayerAdsTest, PicturesAreShrunkToFitTheBoxKeepingTheirAspect) {
    struct PictureCase {
        int width, height;
    };
    // Pictures are measured in pixels and boxes in units; dividing by this factor turns pixels
    // into units.
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    for (const KindCase& kind : kKinds) {
        for (const PictureCase& picture : {PictureCase{1000, 500}, PictureCase{300, 1200}, PictureCase{60, 40}}) {
            SCOPED_TRACE(std::to_string(kind.kind) + ": " + std::to_string(picture.width) + " x " +
                         std::to_string(picture.height));
            PromoServerProcess server;
            Context::getInstance()->initContext();
            fillContext(server.baseUrl(), 1);
            engine::Image image;
            image.width = picture.width;
            image.height = picture.height;
            // Four bytes to a pixel; the buffer must have exactly this length for the width and
            // height set above. The cast makes the product a size_t before it can grow.
            image.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 4, 200);
            const std::vector<uint8_t> png = engine::encodePng(image);
            // Stored under record 0's file name, so the banner finds it on disk and needs no
            // download.
            writeFile(dataDir() + "/" + kind.imagePrefix + "0.png", std::string(png.begin(), png.end()));
            LayerAds* banner = showBanner(kind.kind);
            ASSERT_TRUE(banner->getIsReady());
            ASSERT_EQ(banner->getChildrenCount(), 1u);
            auto* sprite = dynamic_cast<engine::Sprite*>(banner->getChildren().front());
            ASSERT_NE(sprite, nullptr);
            // The size as drawn, whether the shrinking was done in the pixels, by the sprite's
            // scale or by both.
            const engine::Size shown(sprite->getContentSize().width * sprite->getScaleX(),
                                     sprite->getContentSize().height * sprite->getScaleY());
            EXPECT_LE(shown.width, kind.width + 0.01f);
            EXPECT_LE(shown.height, kind.height + 0.01f);
            // The largest factor at which both sides still fit. At 1.5 pixels to the unit, 1000 x
            // 500 pixels are 666.7 x 333.3 units; in the 165 x 225 box the factors are 0.2475 and
            // 0.675, so the width decides and the picture shows at 165 x 82.5. The 60 x 40 picture
            // is 40 x 26.7 units, gets a factor above 1 and must not be enlarged.
            const float fullSize = std::min(kind.width / (picture.width / scale), kind.height / (picture.height / scale));
            if (fullSize >= 1) {
                EXPECT_FLOAT_EQ(shown.width, picture.width / scale);  // a picture that fits keeps its size
            } else {
                // One side fills the box; the other keeps the picture's aspect to within a pixel.
                EXPECT_TRUE(std::abs(shown.width - kind.width) < 1 || std::abs(shown.height - kind.height) < 1);
                // Rounding a side to whole pixels shifts the ratio more the shorter that side is,
                // so the tolerance grows with it: about 0.024 for 165 x 82.5, but 0.044 for 45 x
                // 180.
                EXPECT_NEAR(shown.width / shown.height, static_cast<float>(picture.width) / picture.height,
                            2.0f / std::min(shown.width, shown.height));
            }
            // The texture itself has to be small. A full-size texture merely drawn at a smaller
            // scale would pass the checks above and fail here, while still taking up the memory of
            // the large picture.
            EXPECT_LE(sprite->getTexture()->getPixelsWide(), static_cast<int>(kind.width * scale));
            EXPECT_LE(sprite->getTexture()->getPixelsHigh(), static_cast<int>(kind.height * scale));
            // The banner's top-left corner is the picture's.
            EXPECT_EQ(sprite->getPosition(), engine::Vec2(0, kind.height));
        }
    }
}

TEST_F(LayerAdsTest, AnEmptyStoreLinkIsPassedToTheHostAsItIs) {
    PromoServerProcess server;
    // Made by hand instead of with fillContext, to choose the link. The arguments are the id, the
    // store link, then the icon's image, impression and click addresses; the exit kind's three
    // come last.
    Context::getInstance()->listAds.push_back(std::make_unique<GameAds>(
        1, "", server.url("/images/icon0.png"), server.url("/ping/i"), server.url("/ping/c"), "", "", ""));
    storeImage("icon0.png");
    showBanner(0);
    driver().tap({150, 320});
    ASSERT_EQ(hostCalls("getOtherApp").size(), 1u);
    EXPECT_EQ(hostCalls("getOtherApp")[0].args, std::vector<std::string>{""});
}

// With no host activity (no Java VM here) the game opens the link itself, through the platform:
// the headless backend stands in for the system's browser.
TEST_F(LayerAdsTest, WithoutAHostActivityATapOpensExactlyTheRecordsWebLinkAndNoOtherScheme) {
    // `opened` lists exactly what the platform may be given for a link: the web link unchanged,
    // query included, and nothing at all for the script link.
    const struct {
        const char* link;
        std::vector<std::string> opened;
    } cases[] = {
        {"https://example.org/apps/other?from=banner", {"https://example.org/apps/other?from=banner"}},
        {"javascript:alert(document.cookie)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        PromoServerProcess server;
        Context::getInstance()->initContext();
        Context::getInstance()->listAds.push_back(std::make_unique<GameAds>(
            1, c.link, server.url("/images/icon0.png"), server.url("/ping/i"), server.url("/ping/c"), "", "", ""));
        storeImage("icon0.png");
        showBanner(0);
        // The backend's list runs on over the cases, so just the entries added after this point
        // are compared.
        const size_t openedBefore = driver().backend().openedUrls().size();
        driver().tap({150, 320});
        const std::vector<std::string>& opened = driver().backend().openedUrls();
        EXPECT_EQ(std::vector<std::string>(opened.begin() + openedBefore, opened.end()), c.opened);
        EXPECT_EQ(urlsWithTag("click").size(), 1u) << "the click ping goes either way";
        // Without this the next case would count this one's click ping as well as its own.
        clearSent();
    }
}

TEST_F(LayerAdsTest, WhileItWaitsForItsFirstImageItKeepsOneRequestInFlightAndIgnoresTaps) {
    PromoServerProcess server(stallingEverything());
    fillContext(server.baseUrl(), 1);
    LayerAds* banner = showBanner(0);
    // The banner gets 120 frames in which it could ask again; the single entry expected below
    // shows that an unanswered request holds back another.
    driver().advanceFrames(120);
    EXPECT_FALSE(banner->getIsReady());
    const std::string path = dataDir() + "/icon0.png";
    EXPECT_EQ(urlsWithTag(path), std::vector<std::string>{server.url("/images/icon0.png")});
    driver().tap({150, 320});
    EXPECT_TRUE(hostCalls("getOtherApp").empty());
    EXPECT_TRUE(sentWithTag("click").empty());

    // Once the read time-out ends that request, it is asked for again after the first retry delay.
    ASSERT_TRUE(runUntil([&] { return driver().log().count("No Response") == 1; }));
    // The delay counts from the failure, not from the request: 0.1 s before its end there is still
    // one request, 0.1 s after it there are two.
    driver().advanceSeconds(LayerAds::kFirstRetrySeconds - 0.1);
    EXPECT_EQ(urlsWithTag(path).size(), 1u);
    driver().advanceSeconds(0.2);
    EXPECT_EQ(urlsWithTag(path).size(), 2u);
    EXPECT_FALSE(isStored("icon0.png"));
}

TEST_F(LayerAdsTest, AMissingImageIsFetchedStoredAndThenShown) {
    serveImage("icon0.png", "hint.png");
    PromoServerProcess server(servingImagesOf(serverImages()));
    fillContext(server.baseUrl(), 1);
    LayerAds* banner = showBanner(0);
    ASSERT_TRUE(runUntil([&] { return banner->getIsReady(); }));
    // The picture is stored byte for byte as the server sent it; shrinking it for display does not
    // touch the file.
    EXPECT_EQ(readFile(dataDir() + "/icon0.png"), assetBytes("hint.png"));
    EXPECT_EQ(storedImages(), std::set<std::string>{"icon0.png"});
    // The impression belongs to the showing, not to the banner's creation, so the wait for the
    // download adds none.
    EXPECT_EQ(sentWithTag("inpress").size(), 1u);
}

// A picture that came (for the loading screen, say) and is still being checked and written is on
// its way: the banner fetches it no second time, and shows it once it is in its file. One that
// turns out to be no picture is fetched by the banner after all.
TEST_F(LayerAdsTest, APictureBeingStoredIsWaitedForNotFetchedAgain) {
    // Just record 1's picture is on the server, for the fetch that follows its bad body. Record 0
    // can become ready from the stored download alone.
    serveImage("icon1.png", "hint.png");
    PromoServerProcess server(servingImagesOf(serverImages()));
    fillContext(server.baseUrl(), 2);
    const struct {
        int record;
        std::string body;
        bool stored;
    } cases[] = {{0, assetBytes("x.png"), true}, {1, "<html>Sign in</html>", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const std::string path = dataDir() + "/icon" + std::to_string(c.record) + ".png";
        // Keeps background work from running, so that the picture stays in the "being stored"
        // state for as many frames as the test wants. Each case holds it anew.
        HeldWorker worker;
        // A finished download is built by hand. Its tag is the one thing that tells the writer
        // which file the body is for, so it must equal the path the banner will look for. The test
        // gives up its reference to the request and to the response once each has been handed on.
        auto* request = new engine::network::HttpRequest();
        request->setTag(path);
        auto* response = new engine::network::HttpResponse(request, true, 200,
                                                           std::vector<char>(c.body.begin(), c.body.end()), "");
        request->release();
        ImageFileWriter::storeDownload(response, {});
        response->release();
        EXPECT_TRUE(ImageFileWriter::isStoring(path));
        LayerAds* banner = showBanner(0, c.record);
        driver().advanceFrames(30);
        EXPECT_TRUE(urlsWithTag(path).empty());
        EXPECT_FALSE(banner->getIsReady());

        // The check and the write can run now; their outcome is taken over in the frame that
        // follows, which ends the isStoring state for a good and a bad body alike.
        worker.release();
        driver().advanceFrames(1);
        EXPECT_FALSE(ImageFileWriter::isStoring(path));
        EXPECT_EQ(isStored("icon" + std::to_string(c.record) + ".png"), c.stored);
        // Decoding also happens on the worker. Waiting for it between frames keeps the result from
        // depending on how the threads are scheduled.
        ASSERT_TRUE(runUntil([&] {
            engine::BackgroundWork::getInstance()->waitUntilIdle();
            return banner->getIsReady();
        }));
        // The tag holds the record's number, so the requests of one case are not counted in the
        // other.
        EXPECT_EQ(urlsWithTag(path).size(), c.stored ? 0u : 1u);
    }
}

TEST_F(LayerAdsTest, ADownloadStartedByABannerThatIsGoneIsStillStored) {
    serveImage("icon0.png", "hint.png");
    PromoServerProcess server(servingImagesOf(serverImages()));
    fillContext(server.baseUrl(), 1);
    showBanner(0);
    // Makes sure that the download is under way before its banner is removed; otherwise the test
    // would say nothing about an orphaned one.
    ASSERT_EQ(urlsWithTag(dataDir() + "/icon0.png").size(), 1u);
    // The screen goes, and the banner with it, before the answer is back.
    driver().runScene(engine::Scene::create());
    // Storing the answer must not depend on the banner that asked. The file then serves a later
    // banner, while no impression is sent, as nothing was shown.
    ASSERT_TRUE(runUntil([&] { return isStored("icon0.png"); }));
    EXPECT_EQ(readFile(dataDir() + "/icon0.png"), assetBytes("hint.png"));
    EXPECT_TRUE(sentWithTag("inpress").empty());
}

TEST_F(LayerAdsTest, AStoredFileThatIsNoPictureIsDeletedAndFetchedAgainLaterWithAGrowingDelay) {
    PromoServerProcess server;
    fillContext(server.baseUrl(), 1);
    // The name is right and the content is not, so the banner takes the file for its picture until
    // decoding fails.
    writeFile(dataDir() + "/icon0.png", "not a picture");
    LayerAds* banner = showBanner(0);
    driver().advanceFrames(30);
    EXPECT_FALSE(banner->getIsReady());
    EXPECT_EQ(banner->getChildrenCount(), 0u);
    EXPECT_FALSE(isStored("icon0.png"));
    EXPECT_EQ(linesContaining("promotion image deleted"), 1);
    // Deleting the file does not lead to a download at once: the bad file counts as a failure and
    // starts the first wait.
    EXPECT_TRUE(sent().empty());

    // The server has no such image (404): each failure doubles the wait before the next ask.
    const std::string path = dataDir() + "/icon0.png";
    std::vector<size_t> askedBy;
    // Each step goes 0.05 s past the current wait of 1, 2 or 4 s and so meets exactly one new
    // request. The 404 has to be in before the next step, because the doubled wait starts with the
    // failure; the size of askedBy is the number of failures due by then.
    for (float seconds : {1.0f, 2.0f, 4.0f}) {
        driver().advanceSeconds(seconds + 0.05);
        askedBy.push_back(urlsWithTag(path).size());
        ASSERT_TRUE(runUntil([&] { return driver().log().count("No Response") == static_cast<int>(askedBy.size()); }));
    }
    EXPECT_EQ(askedBy, (std::vector<size_t>{1, 2, 3}));
    // The third failure made the wait 8 s, so 4 s later there is no fourth request. The picture is
    // put in place during that wait, and the next 8.1 s carry the banner past its end.
    driver().advanceSeconds(4);
    EXPECT_EQ(urlsWithTag(path).size(), 3u);

    // Once a good picture is there, it is shown when the wait is over.
    storeImage("icon0.png");
    driver().advanceSeconds(8.1);
    EXPECT_TRUE(banner->getIsReady());
    EXPECT_FALSE(sentWithTag("inpress").empty());
}

TEST_F(LayerAdsTest, AFirstImageLaterThanTheCountdownRotatesOnTheFrameAfterItIsShown) {
    PromoServerProcess server(stallingEverything());
    fillContext(server.baseUrl(), 2);
    // Record 1's picture is ready, so nothing but the missing first picture can delay the
    // rotation.
    storeImage("icon1.png");
    LayerAds* banner = showBanner(0);
    // Two seconds longer than the countdown. A banner that has shown nothing yet does not move on,
    // or record 0 would lose its turn.
    driver().advanceSeconds(12);
    EXPECT_FALSE(banner->getIsReady());

    // The request is still unanswered, yet the banner goes on looking for the file and shows it in
    // the next frame. The overdue rotation waits one frame more, so record 0 is shown at least
    // once.
    storeImage("icon0.png");
    driver().advanceFrames(1);
    EXPECT_TRUE(banner->getIsReady());
    EXPECT_EQ(banner->getAds(), Context::getInstance()->listAds[0].get());
    driver().advanceFrames(1);
    EXPECT_EQ(banner->getAds(), Context::getInstance()->listAds[1].get());
}

TEST_F(LayerAdsTest, TwoBannersRunTheSharedCountdownDownTwiceAsFast) {
    PromoServerProcess server;
    fillContext(server.baseUrl(), 3);
    storeRecordImages(3);
    engine::Scene* scene = engine::Scene::create();
    LayerAds* home = LayerAds::createAds(0, Context::getInstance()->listAds[0].get());
    // The second banner starts on record 1 although currentAds is 0: the position is shared, while
    // each banner keeps a record of its own.
    LayerAds* feature = LayerAds::createAds(1, Context::getInstance()->listAds[1].get());
    scene->addChild(home);
    scene->addChild(feature);
    driver().runScene(scene);
    ASSERT_TRUE(home->getIsReady() && feature->getIsReady());

    // Both banners take each frame's time off the one countdown, so its 10 s are gone after 5: no
    // rotation at 4.9 s, one at 5.1 s.
    driver().advanceSeconds(4.9);
    EXPECT_EQ(Context::getInstance()->currentAds, 0);
    driver().advanceSeconds(0.2);
    EXPECT_EQ(Context::getInstance()->currentAds, 1);
    // One of the two moved on; the countdown restarted for both.
    EXPECT_TRUE(home->getAds() == Context::getInstance()->listAds[1].get() ||
                feature->getAds() == Context::getInstance()->listAds[1].get());
    // The restarted countdown lasts another 5 s or so: at 9.9 s in all currentAds is still 1, at
    // 10.2 s it is 2.
    driver().advanceSeconds(4.8);
    EXPECT_EQ(Context::getInstance()->currentAds, 1);
    driver().advanceSeconds(0.3);
    EXPECT_EQ(Context::getInstance()->currentAds, 2);
}

// Record 1's picture is missing and the server answers 404 each time: records 0 and 2, whose
// pictures are stored, are still shown and counted on every one of their turns.
TEST_F(LayerAdsTest, APictureThatKeepsFailingHoldsUpNoOtherRecordsTurn) {
    PromoServerProcess server(servingImagesOf(serverImages()));
    fillContext(server.baseUrl(), 3);
    storeImage("icon0.png");
    storeImage("icon2.png");
    showBanner(0);
    const std::string missing = dataDir() + "/icon1.png";
    // Stops between the turns at 600 and 610 s, so a small drift cannot change the counts. That is
    // 61 turns: 21 for record 0 and 20 each for records 1 and 2.
    for (int second = 0; second < 605; ++second) {
        driver().advanceSeconds(1);
        // Each 404 is back within the simulated second, as on a quick network.
        ASSERT_TRUE(runUntil([&] { return driver().log().count("No Response") == static_cast<int>(urlsWithTag(missing).size()); }));
    }
    const std::vector<std::string> impressions = urlsWithTag("inpress");
    const auto shown = [&](int record) {
        return std::count(impressions.begin(), impressions.end(), server.url("/ping/icon-impression/" + std::to_string(record)));
    };
    // Turns every 10 s: record 0 at 0, 30, ..., 600 s; record 2 at 20, 50, ..., 590 s.
    EXPECT_EQ(shown(0), 21);
    // Record 1 had its turns but was never on screen, and an impression is counted for a picture
    // shown, not for a turn.
    EXPECT_EQ(shown(1), 0);
    EXPECT_EQ(shown(2), 20);
    // Guards the test itself: had the missing picture never been asked for, the counts above would
    // prove nothing about failing downloads.
    EXPECT_FALSE(urlsWithTag(missing).empty());
    EXPECT_FALSE(isStored("icon1.png"));
}

}  // namespace
