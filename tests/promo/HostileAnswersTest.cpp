// Every kind of answer a broken or hostile promotion server can give, played against the loading
// screen and then the home screen's banner on the driver's clock: home within the budget, nothing
// written outside the writable directory, and only bounded records, files and textures kept.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HostileServer.h"
#include "PromoFixture.h"
#include "PromoRecords.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "screens/LoadingScene.h"
#include "screens/MainScene.h"
#include "settings/StageManager.h"

namespace {

const char* const kListPath = "/Ads2/index.php";
constexpr int kFramesPerSecond = 60;
// A file name that must never appear anywhere but in the writable directory.
const char* const kEscapeName = "zorvanta-escape.png";

std::string bytesOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string pngOf(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 90);
    return bytesOf(engine::encodePng(image));
}

// `count` records whose pictures are <base>/img/icon<i>.png and exit<i>.png.
std::string recordList(const std::string& base, int count) { return promoList(base, "/img", count); }

// One record whose two pictures are served as `picture`.
void onePictureServedAs(HostileServer& server, const HostileServer::Answer& picture) {
    server.answer(kListPath, HostileServer::whole(recordList(server.baseUrl(), 1)));
    server.answer("/img/icon0.png", picture);
    server.answer("/img/exit0.png", picture);
}

void listAnswered(HostileServer& server, HostileServer::Answer answer) { server.answer(kListPath, std::move(answer)); }

// Records whose image URLs end in names that must not become files where they point.
void hostileNames(HostileServer& server) {
    const std::string base = server.baseUrl();
    const std::vector<std::string> urls = {
        base + "/img/..", base + "/img/", base + "/img/.hidden.png", base + "/img/..%2F..%2F" + kEscapeName,
        base + "/img/%2Ftmp%2F" + kEscapeName, "..\\..\\" + std::string(kEscapeName), "file:///tmp/" + std::string(kEscapeName),
        base + "/img/" + engine::SettingsStore::kFileName, base + "/img/" + engine::SettingsStore::kFileName + "-wal",
    };
    nlohmann::json ads = nlohmann::json::array();
    for (const std::string& url : urls) ads.push_back({{"iconImageUrl", url}, {"exitImageUrl", url}});
    server.answer(kListPath, HostileServer::whole(nlohmann::json{{"ads", ads}}.dump()));
    const std::string png = pngOf(8, 8);
    for (const std::string& url : urls)
        if (url.rfind(base, 0) == 0) server.answer(url.substr(base.size()), HostileServer::whole(png));
}

struct HostileCase {
    const char* name;
    // The server's answers; empty: nothing listens (a refused connection).
    std::function<void(HostileServer&)> serve;
    // Records taken, and the picture files stored in the end.
    size_t records;
    std::set<std::string> stored;
};

const HostileCase kCases[] = {
    {"refused", nullptr, 0, {}},
    {"never answers", [](HostileServer& s) { listAnswered(s, HostileServer::neverAnswer()); }, 0, {}},
    {"drip", [](HostileServer& s) { listAnswered(s, HostileServer::drip(100)); }, 0, {}},
    {"404", [](HostileServer& s) { listAnswered(s, HostileServer::whole(recordList(s.baseUrl(), 1), 404)); }, 0, {}},
    {"500", [](HostileServer& s) { listAnswered(s, HostileServer::whole(recordList(s.baseUrl(), 1), 500)); }, 0, {}},
    {"redirect",
     [](HostileServer& s) {
         listAnswered(s, HostileServer::redirect("/moved"));
         s.answer("/moved", HostileServer::whole(recordList(s.baseUrl(), 1)));
     },
     0, {}},
    {"not JSON", [](HostileServer& s) { listAnswered(s, HostileServer::whole("<html><body>Sign in to the network</body></html>")); }, 0, {}},
    {"empty", [](HostileServer& s) { listAnswered(s, HostileServer::whole("")); }, 0, {}},
    {"100 MB with a length",
     [](HostileServer& s) { listAnswered(s, HostileServer::padded(recordList(s.baseUrl(), 1), 100u << 20, false)); }, 0,
     {}},
    {"100 MB without a length",
     [](HostileServer& s) {
         listAnswered(s, HostileServer::padded(recordList(s.baseUrl(), 1), 100u << 20, true));
     },
     0, {}},
    {"deep nesting", [](HostileServer& s) { listAnswered(s, HostileServer::whole(std::string(200000, '[') + std::string(200000, ']'))); }, 0,
     {}},
    {"10,000 records", [](HostileServer& s) { listAnswered(s, HostileServer::whole(recordList(s.baseUrl(), 10000))); },
     LoadingScene::kMaxRecords, {}},
    {"1.4 M empty records",
     [](HostileServer& s) {
         std::string list = "{\"ads\": [";
         for (int i = 0; i < 1390000; ++i) list += "{},";
         list.back() = ']';
         listAnswered(s, HostileServer::whole(list + "}"));
     },
     LoadingScene::kMaxRecords, {}},
    {"hostile names", hostileNames, 9, {}},
    {"pictures that never come", [](HostileServer& s) { onePictureServedAs(s, HostileServer::neverAnswer()); }, 1, {}},
    {"HTML as a picture", [](HostileServer& s) { onePictureServedAs(s, HostileServer::whole("<html>portal</html>")); }, 1, {}},
    {"truncated PNG",
     [](HostileServer& s) {
         const std::string png = pngOf(64, 64);
         onePictureServedAs(s, HostileServer::whole(png.substr(0, png.size() / 2)));
     },
     1, {}},
    {"JPEG of broken Huffman tables",
     [](HostileServer& s) { onePictureServedAs(s, HostileServer::whole(std::string("\xff\xd8\xff\xc4\xff\xc4\x01\xff\xff", 9))); }, 1, {}},
    {"40000 x 40000 header",
     [](HostileServer& s) {
         // A real PNG's header rewritten to claim the size (its CRC no longer matches, as a
         // hostile file's need not either).
         std::string png = pngOf(4, 4);
         png.replace(16, 8, std::string("\x00\x00\x9c\x40\x00\x00\x9c\x40", 8));
         onePictureServedAs(s, HostileServer::whole(png));
     },
     1, {}},
    {"4096 x 4096 PNG", [](HostileServer& s) { onePictureServedAs(s, HostileServer::whole(pngOf(4096, 4096))); }, 1,
     {"icon0.png", "exit0.png"}},
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileAnswersTest : public PromoFixture, public ::testing::WithParamInterface<HostileCase> {
protected:
    // Runs frames, each as soon as a response is handed over or 3 ms after the last, until
    // `done()` holds or `frames` have run; the number of frames run.
    int runFrames(int frames, const std::function<bool()>& done) {
        int run = 0;
        runUntil([&] { return done() || run++ >= frames; }, std::chrono::seconds(30), std::chrono::milliseconds(3));
        return run;
    }
};

TEST_P(HostileAnswersTest, HomeComesInTimeAndOnlyBoundedSoundDataIsKept) {
    const HostileCase& c = GetParam();
    PromoConfig::setTimeouts(1, 1, 2);
    StageManager::setListGame("");
    std::optional<HostileServer> server;
    RefusingPort refusing;
    if (c.serve) c.serve(server.emplace());
    PromoConfig::setPromoUrl(server ? server->baseUrl() : refusing.baseUrl());

    // The loading screen runs its first frame as it starts.
    driver().runScene(LoadingScene::scene());
    const int budgetFrames = static_cast<int>(PromoConfig::kLoadingBudget * kFramesPerSecond);
    const int frames = 1 + runFrames(budgetFrames + 30, [] { return runningScreen<MainScene>() != nullptr; });
    ASSERT_NE(runningScreen<MainScene>(), nullptr);
    EXPECT_LE(frames, budgetFrames + 1);

    Context* context = Context::getInstance();
    EXPECT_EQ(context->listAds.size(), c.records);
    EXPECT_EQ(context->numberAds, static_cast<int>(c.records));
    if (c.records > 0) {
        // What is stored for the next start is the list as it was taken.
        const nlohmann::json stored = nlohmann::json::parse(StageManager::getListGame());
        EXPECT_EQ(stored["ads"].size(), c.records);
    }

    // The banner on the home screen fetches what is missing, a picture at a time.
    runFrames(3 * kFramesPerSecond, [] { return false; });
    EXPECT_EQ(storedImages(), c.stored);
    for (const std::string& name : storedImages()) {
        const std::string bytes = readFile(dataDir() + "/" + name);
        EXPECT_TRUE(engine::decodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))) << name;
    }
    for (const std::string& path : sandboxFiles())
        EXPECT_TRUE(path == "data" || path.rfind("data/", 0) == 0) << "written outside the writable directory: " << path;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    EXPECT_FALSE(std::filesystem::exists(temp / kEscapeName));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(sandbox()).parent_path() / kEscapeName));
    // The settings store still works.
    StageManager::setListGame("checked");
    EXPECT_EQ(StageManager::getListGame(), "checked");

    if (server) {
        const std::vector<std::string> paths = server->requestedPaths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), kListPath), 1);
        // A picture that failed is asked for again after a growing delay, not every frame.
        EXPECT_LE(std::count(paths.begin(), paths.end(), "/img/icon0.png"), 4);
    }
    // The home screen's banner holds at most its box's pixels.
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    for (engine::Node* child : runningScreen<MainScene>()->getChildren()) {
        auto* banner = dynamic_cast<LayerAds*>(child);
        if (!banner) continue;
        for (engine::Node* picture : banner->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(picture);
            ASSERT_NE(sprite, nullptr);
            EXPECT_LE(sprite->getTexture()->getPixelsWide(), static_cast<int>(banner->getContentSize().width * scale));
            EXPECT_LE(sprite->getTexture()->getPixelsHigh(), static_cast<int>(banner->getContentSize().height * scale));
        }
        EXPECT_EQ(banner->getIsReady(), !c.stored.empty());
    }
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(dataDir() + "/icon0.png"), nullptr);
    // A bounded number of log lines, not one a frame or one a record.
    EXPECT_LE(driver().log().lines().size(), 80u);
}

std::string caseName(const ::testing::TestParamInfo<HostileCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Answers, HostileAnswersTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace
