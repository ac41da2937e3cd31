// The game's own particle file and font, as the asset build makes them, on the engine's readers.
#include <gtest/gtest.h>

#include "core/DesignArea.h"
#include "engine/base/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/headless/TestDriver.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

namespace {

class GameEffectsAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setAssetRoot(ZORVANTA_ASSET_DIR);
        driver_.runScene(scene_);
    }
    void TearDown() override {
        engine::ParticleSystemQuad::removeCachedFiles();
        engine::FileUtils::getInstance()->setAssetRoot("");
    }

    engine::TestDriver driver_{kDesignArea};
    engine::Scene* scene_ = engine::Scene::create();
};

// As a tile removal shows it: auto-remove, additive blending off, scale 0.3.
TEST_F(GameEffectsAssetTest, TheStarBurstIsShortAndTakesItselfAway) {
    // Held, because the effect frees itself once it has taken itself off the scene.
    engine::RefPtr<engine::ParticleSystemQuad> stars(engine::ParticleSystemQuad::create("stars.plist"));
    ASSERT_NE(stars.get(), nullptr);
    stars->setAutoRemoveOnFinish(true);
    stars->setBlendAdditive(false);
    stars->setPosition(240, 400);
    stars->setScale(0.3f);
    scene_->addChild(stars.get(), 20);
    int most = 0, frames = 0;
    while (stars->getParent() && frames < 120) {
        driver_.advanceFrames(1);
        most = std::max(most, stars->getParticleCount());
        ++frames;
    }
    EXPECT_GT(most, 10);
    EXPECT_LE(most, stars->getConfig().maxParticles);
    EXPECT_EQ(stars->getParent(), nullptr) << "still there after " << frames << " frames";
    EXPECT_TRUE(driver_.log().lines().empty());
}

TEST_F(GameEffectsAssetTest, TheGameFontLoadsAndItsLabelsGrowWithTheText) {
    engine::Label* one = engine::Label::createWithTTF("1", "Cookies.ttf", 32);
    engine::Label* two = engine::Label::createWithTTF("11", "Cookies.ttf", 32);
    EXPECT_GT(one->getContentSize().width, 0);
    EXPECT_GT(two->getContentSize().width, one->getContentSize().width);
    EXPECT_EQ(two->getContentSize().height, one->getContentSize().height);
    EXPECT_FALSE(driver_.log().contains("cannot load font"));
}

}  // namespace
