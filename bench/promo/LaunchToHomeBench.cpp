// Wall time from the application's launch to the home screen, with promo-server on loopback
// answering a list of 5 records whose 10 images are already stored. Every launch starts with
// empty texture and frame caches, so the atlases are decoded each time as on a fresh start.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "core/DesignArea.h"
#include "PromoRecords.h"
#include "PromoServerProcess.h"
#include "engine/base/FileUtils.h"
#include "engine/headless/TestDriver.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "launch/GameApp.h"
#include "promo/PromoConfig.h"
#include "screens/MainScene.h"

namespace {

constexpr int kRecords = 5;
constexpr auto kFrameInterval = std::chrono::microseconds(16667);
// A launch that has not reached the home screen by then has failed.
constexpr auto kLaunchLimit = std::chrono::seconds(20);

// A writable directory holding every image of the list.
std::string prepareDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    std::ifstream in(std::string(ZORVANTA_ASSET_DIR) + "/x.png", std::ios::binary);
    const std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < kRecords; ++i) {
        for (const char* kind : {"icon", "exit"})
            std::ofstream(pattern + "/" + kind + std::to_string(i) + ".png", std::ios::binary) << picture;
    }
    return pattern;
}

bool homeShows() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() && dynamic_cast<MainScene*>(scene->getChildren().front());
}

// One launch to the home screen; `paced` holds each frame to 1/60 s of real time, as a device does.
void launchToHome(benchmark::State& state, bool paced) {
    PromoServerProcess::Config config;
    config.listText = promoList("{{BASE}}", "/images", kRecords);
    PromoServerProcess server(config);
    const std::string dataDir = prepareDataDir();
    engine::FileUtils::getInstance()->setAssetRoot(ZORVANTA_ASSET_DIR);
    engine::FileUtils::getInstance()->setWritablePath(dataDir);
    engine::SettingsStore::destroyInstance();
    PromoConfig::setPromoUrl(server.baseUrl());

    for (auto _ : state) {
        state.PauseTiming();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAll();
        auto driver = std::make_unique<engine::TestDriver>(kDesignArea);
        engine::Director::getInstance()->setOpenGLView(nullptr);
        GameApp app;
        state.ResumeTiming();

        app.launch(driver->backend());
        auto nextFrame = std::chrono::steady_clock::now();
        const auto deadline = nextFrame + kLaunchLimit;
        while (!homeShows() && std::chrono::steady_clock::now() < deadline) {
            driver->advanceFrames(1);
            if (paced) std::this_thread::sleep_until(nextFrame += kFrameInterval);
        }

        state.PauseTiming();
        const bool reachedHome = homeShows();
        driver.reset();
        state.ResumeTiming();
        if (!reachedHome) {
            state.SkipWithError("the home screen did not show");
            break;
        }
    }
    engine::SettingsStore::destroyInstance();
    PromoConfig::reset();
    std::filesystem::remove_all(dataDir);
}

void BM_LaunchToHomeAtSixtyFramesPerSecond(benchmark::State& state) { launchToHome(state, true); }
void BM_LaunchToHomeFramesBackToBack(benchmark::State& state) { launchToHome(state, false); }

BENCHMARK(BM_LaunchToHomeAtSixtyFramesPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_LaunchToHomeFramesBackToBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
