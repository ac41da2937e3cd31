// A headless run of the game's launch, home screen and promotion code against the real HTTP
// client: a fresh director, a sandbox whose "data" folder is the writable directory, the game's
// generated assets, short time-outs, and records of the requests sent and of the host calls.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "core/DesignArea.h"
#include "PromoServerProcess.h"
#include "RefusingPort.h"
#include "core/MyUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/headless/TestDriver.h"
#include "engine/jni/JniHelper.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/SettingsStore.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/LayerAds.h"
#include "promo/PromoConfig.h"

// One request as the game's HTTP wrappers sent it.
struct SentRequest {
    std::string method, url, tag, body;
};

class PromoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-launch-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        sandbox_ = pattern;
        std::filesystem::create_directories(serverImages());
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(dataDir());
        engine::FileUtils::getInstance()->setAssetRoot(ZORVANTA_ASSET_DIR);
        driver_ = std::make_unique<engine::TestDriver>(kDesignArea);
        setGameAtlasKey();

        // Responses still reach the director's scheduler queue; the test hears of each one so
        // that it runs frames only when there is something to deliver.
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        engine::network::HttpClient::getInstance()->setMainThreadDispatcher([this, scheduler](std::function<void()> work) {
            scheduler->performFunctionInMainThread(std::move(work));
            {
                std::lock_guard<std::mutex> lock(postMutex_);
                ++posted_;
            }
            postedSignal_.notify_all();
        });
        engine::JniHelper::setCallObserver([this](const engine::JniHelper::HostCall& call) { hostCalls_.push_back(call); });
        MyUtils::setRequestObserver([this](const engine::network::HttpRequest& request) {
            const auto& body = request.getRequestData();
            sent_.push_back({request.getRequestType() == engine::network::HttpRequest::Type::POST ? "POST" : "GET",
                             request.getUrl(), request.getTag(), std::string(body.begin(), body.end())});
        });
        PromoConfig::setTimeouts(1, 1);
        Context::getInstance()->initContext();
        deltaTime = LayerAds::kRotationSeconds;
    }

    void TearDown() override {
        MyUtils::setRequestObserver(nullptr);
        engine::JniHelper::setCallObserver(nullptr);
        driver_.reset();
        Context::getInstance()->initContext();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAll();
        engine::SettingsStore::destroyInstance();
        PromoConfig::reset();
        std::filesystem::remove_all(sandbox_);
    }

    engine::TestDriver& driver() { return *driver_; }
    // How many logged lines contain `text`.
    int linesContaining(const std::string& text) const {
        int count = 0;
        for (const std::string& line : driver_->log().lines()) count += line.find(text) != std::string::npos;
        return count;
    }
    std::string dataDir() const { return sandbox_ + "/data"; }
    std::string serverImages() const { return sandbox_ + "/server-images"; }
    std::string sandbox() const { return sandbox_; }

    static void setGameAtlasKey() {
        engine::setAtlasKey(build_settings::kAtlasKey);
    }

    // The running scene's only child as a `Screen`, or nullptr when another screen runs.
    template <typename Screen>
    static Screen* runningScreen() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().front());
    }

    // Runs frames until `done()` holds: one frame for each response the client hands over, and
    // one every `idle` while none comes. False when `limit` of real time passes first.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20),
                  std::chrono::milliseconds idle = std::chrono::milliseconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            {
                std::unique_lock<std::mutex> lock(postMutex_);
                postedSignal_.wait_for(lock, idle, [this] { return posted_ > handled_; });
                handled_ = posted_;
            }
            driver_->advanceFrames(1);
        }
        return true;
    }

    // How many pieces of work the HTTP client has handed to the main thread so far.
    uint64_t responsesPosted() {
        std::lock_guard<std::mutex> lock(postMutex_);
        return posted_;
    }

    // Waits, without running frames, until promo-server has recorded `count` requests.
    static bool waitForServer(const PromoServerProcess& server, size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (server.requests().size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    // The paths of the server's recorded requests, oldest first.
    static std::vector<std::string> serverPaths(const PromoServerProcess& server) {
        std::vector<std::string> paths;
        for (const auto& request : server.requests()) paths.push_back(request["path"].get<std::string>());
        return paths;
    }

    // The bytes of the file at `path` (empty when there is none).
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A picture from the game's assets, as bytes.
    static std::string assetBytes(const std::string& name) { return readFile(std::string(ZORVANTA_ASSET_DIR) + "/" + name); }
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Stores `name` in the writable directory as if it had been downloaded before.
    void storeImage(const std::string& name, const std::string& asset = "x.png") {
        writeFile(dataDir() + "/" + name, assetBytes(asset));
    }
    // Puts `name` in the server's image folder.
    void serveImage(const std::string& name, const std::string& asset = "x.png") {
        writeFile(serverImages() + "/" + name, assetBytes(asset));
    }
    bool isStored(const std::string& name) const { return std::filesystem::is_regular_file(dataDir() + "/" + name); }

    // Every path under the sandbox, relative to it, except the server's image folder.
    std::set<std::string> sandboxFiles() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox_)) {
            const std::string relative = std::filesystem::relative(entry.path(), sandbox_).string();
            if (relative.rfind("server-images", 0) != 0) files.insert(relative);
        }
        return files;
    }
    // The image files the game left in the writable directory (the settings store's files aside).
    std::set<std::string> storedImages() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(engine::SettingsStore::kFileName, 0) != 0) files.insert(name);
        }
        return files;
    }

    // A record whose images are "icon<i>.png" and "exit<i>.png" on `server`, with ping paths of its own.
    static std::unique_ptr<GameAds> makeRecord(const std::string& base, int i) {
        const std::string n = std::to_string(i);
        return std::make_unique<GameAds>(i, "store://app" + n, base + "/images/icon" + n + ".png",
                                         base + "/ping/icon-impression/" + n, base + "/ping/icon-click/" + n,
                                         base + "/images/exit" + n + ".png", base + "/ping/exit-impression/" + n,
                                         base + "/ping/exit-click/" + n);
    }
    // Fills the context with `count` such records, as the loading screen would.
    static void fillContext(const std::string& base, int count) {
        Context* context = Context::getInstance();
        for (int i = 0; i < count; ++i) context->listAds.push_back(makeRecord(base, i));
        context->numberAds = count;
    }
    // Stores both images of records 0 .. count-1.
    void storeRecordImages(int count) {
        for (int i = 0; i < count; ++i) {
            storeImage("icon" + std::to_string(i) + ".png");
            storeImage("exit" + std::to_string(i) + ".png");
        }
    }

    // The requests the game sent with `tag`, oldest first.
    std::vector<SentRequest> sentWithTag(const std::string& tag) const {
        std::vector<SentRequest> found;
        for (const SentRequest& request : sent_)
            if (request.tag == tag) found.push_back(request);
        return found;
    }
    const std::vector<SentRequest>& sent() const { return sent_; }
    void clearSent() { sent_.clear(); }

    // The host calls of `method`, oldest first.
    std::vector<engine::JniHelper::HostCall> hostCalls(const std::string& method) const {
        std::vector<engine::JniHelper::HostCall> found;
        for (const auto& call : hostCalls_)
            if (call.method == method) found.push_back(call);
        return found;
    }
    const std::vector<engine::JniHelper::HostCall>& allHostCalls() const { return hostCalls_; }

private:
    std::string sandbox_;
    std::unique_ptr<engine::TestDriver> driver_;
    std::mutex postMutex_;
    std::condition_variable postedSignal_;
    uint64_t posted_ = 0, handled_ = 0;
    std::vector<engine::JniHelper::HostCall> hostCalls_;
    std::vector<SentRequest> sent_;
};
