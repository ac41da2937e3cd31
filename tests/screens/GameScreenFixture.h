// A headless run of the game's screens: a fresh director, a settings store of its own, the
// game's generated assets with the main atlas loaded, and a record of the calls to the host.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "core/DesignArea.h"
#include "engine/base/FileUtils.h"
#include "engine/headless/TestDriver.h"
#include "engine/jni/JniHelper.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/storage/TemporaryStoreTest.h"
#include "tests/screens/RunningScreen.h"

class GameScreenFixture : public TemporaryStoreTest {
protected:
    void SetUp() override {
        TemporaryStoreTest::SetUp();
        driver_ = std::make_unique<engine::TestDriver>(kDesignArea);
        engine::FileUtils::getInstance()->setAssetRoot(ZORVANTA_ASSET_DIR);
        engine::setAtlasKey(build_settings::kAtlasKey);
        loadAtlas();
        engine::JniHelper::setCallObserver(
            [this](const engine::JniHelper::HostCall& call) { hostCalls_.push_back(call.method); });
    }

    void TearDown() override {
        engine::JniHelper::setCallObserver(nullptr);
        driver_.reset();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAll();
        engine::FileUtils::getInstance()->setAssetRoot("");
        TemporaryStoreTest::TearDown();
    }

    engine::TestDriver& driver() { return *driver_; }

    // Loads the main atlas from the generated assets.
    static void loadAtlas() {
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vessimo.plist", "vessimo.pvr.ccz"));
    }
    // Takes every atlas frame away, as an installation without its atlas would have it.
    static void dropAtlas() { engine::SpriteFrameCache::getInstance()->removeAll(); }
    // Points the asset root at an empty folder and forgets the pictures loaded: no image file loads
    // any more, while the atlas frames keep their texture.
    void dropImageFiles() {
        const std::string empty = directory() + "/no-assets";
        std::filesystem::create_directory(empty);
        engine::FileUtils::getInstance()->setAssetRoot(empty);
        engine::TextureCache::getInstance()->removeAll();
    }
    // Runs `check` twice: once without the atlas frames, then with them but without image files.
    void withPicturesMissing(const std::function<void()>& check) {
        {
            SCOPED_TRACE("no atlas");
            dropAtlas();
            check();
            loadAtlas();
        }
        SCOPED_TRACE("no image files");
        dropImageFiles();
        check();
    }

    // Runs `scene` as the running scene (one frame).
    void show(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        driver_->runScene(scene);
    }

    // True when `node` is a sprite showing the atlas frame `frame`.
    static bool showsFrame(const engine::Node* node, const std::string& frame) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        return sprite && sprite->getSpriteFrame() == engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }

    // `node` is a menu at (0, 0) holding only a button anchored at its lower left corner, 20 units
    // from the left edge and 20 below the top of the window.
    static void expectBackMenu(engine::Node* node) {
        auto* menu = dynamic_cast<engine::Menu*>(node);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
        ASSERT_EQ(menu->getChildrenCount(), 1u);
        engine::Node* back = menu->getChildren().front();
        EXPECT_EQ(back->getAnchorPoint(), engine::Vec2(0, 0));
        EXPECT_EQ(back->getPosition(), engine::Vec2(20, 800 - back->getContentSize().height - 20));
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
