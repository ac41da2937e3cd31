// A headless run of the game's screens: a fresh director, a settings store of its own, the
// game's generated assets with the main atlas loaded, and a record of the calls to the host.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/base/FileUtils.h"
#include "engine/headless/TestDriver.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/storage/TemporaryStoreTest.h"

class GameScreenFixture : public TemporaryStoreTest {
protected:
    void SetUp() override {
        TemporaryStoreTest::SetUp();
        driver_ = std::make_unique<engine::TestDriver>();
        engine::FileUtils::getInstance()->setAssetRoot(ZORVANTA_ASSET_DIR);
        engine::AtlasKey key{};
        for (int i = 0; i < 4; ++i) key.words[i] = build_settings::kAtlasKey[i];
        engine::setAtlasKey(key);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"));
        engine::JniHelper::setCallObserver(
            [this](const engine::JniHelper::HostCall& call) { hostCalls_.push_back(call.method); });
    }

    void TearDown() override {
        engine::JniHelper::setCallObserver(nullptr);
        driver_.reset();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAll();
        TemporaryStoreTest::TearDown();
    }

    engine::TestDriver& driver() { return *driver_; }

    // Runs `scene` as the running scene (one frame).
    void show(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        driver_->runScene(scene);
    }

    // The running scene's only child as a `Screen`, or nullptr when another screen runs.
    template <typename Screen>
    Screen* runningScreen() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildrenCount() != 1) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().front());
    }

    // How many times the host method `method` was asked for.
    int hostCallCount(const std::string& method) const {
        int count = 0;
        for (const std::string& call : hostCalls_)
            if (call == method) ++count;
        return count;
    }
    const std::vector<std::string>& hostCalls() const { return hostCalls_; }
    void clearHostCalls() { hostCalls_.clear(); }

private:
    std::unique_ptr<engine::TestDriver> driver_;
    std::vector<std::string> hostCalls_;
};
