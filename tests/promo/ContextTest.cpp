// The shared context: its defaults and the rotation of the promotion index.
#include <gtest/gtest.h>

#include "core/DesignArea.h"
#include "engine/base/RefPtr.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/Scene.h"
#include "promo/Context.h"
#include "promo/GameAds.h"

namespace {

// Every test works on the one Context that getInstance() hands out, so the fixture calls
// initContext() before and after each of them, and no records or index carry over to the next.
// Promotion state is built by hand with fill(), then changed through initContext() or advanceAds()
// and read back from the public fields.
class ContextTest : public ::testing::Test {
protected:
    void SetUp() override { Context::getInstance()->initContext(); }
    void TearDown() override { Context::getInstance()->initContext(); }

    // Appends without clearing, so the list holds exactly `records` entries only after
    // initContext(). numberAds is set on its own and may disagree with the list's size.
    static void fill(int records, int numberAds) {
        Context* context = Context::getInstance();
        for (int i = 0; i < records; ++i)
            context->listAds.push_back(std::make_unique<GameAds>(i, "", "", "", "", "", "", ""));
        context->numberAds = numberAds;
    }
};

TEST_F(ContextTest, InitContextEmptiesThePromotionStateButKeepsTheScene) {
    Context* context = Context::getInstance();
    EXPECT_EQ(Context::getInstance(), context);
    fill(2, 2);
    context->currentAds = 1;
    context->interstitialTime = 5;
    context->refreshTime = 6;
    context->isGooglePlus = false;
    context->isShowPopup = true;
    // Declared before the scene, so that the scene's reference is dropped while the driver still
    // exists.
    engine::TestDriver driver{kDesignArea};
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    context->currentScene = scene.get();

    context->initContext();
    EXPECT_TRUE(context->listAds.empty());
    EXPECT_EQ(context->numberAds, 0);
    EXPECT_EQ(context->currentAds, 0);
    EXPECT_EQ(context->interstitialTime, 120);
    EXPECT_EQ(context->refreshTime, 0);
    EXPECT_TRUE(context->isGooglePlus);
    EXPECT_FALSE(context->isShowPopup);
    EXPECT_EQ(context->currentScene, scene.get());
    // A plain pointer that initContext() keeps, so TearDown would leave it pointing at the scene
    // released here.
    context->currentScene = nullptr;
}

struct AdvanceCase {
    const char* name;
    int records;
    int numberAds;
    int from;
    int expected;
};

TEST_F(ContextTest, AdvancingMovesToTheNextRecordAndWrapsOnTheRecordsHeld) {
    // In the list cut short, 2 records are held but numberAds says 5: from index 1 the next must
    // be 0, as wrapping on 5 would give 2, past the end.
    const AdvanceCase cases[] = {
        {"no records: the index stays", 0, 0, 0, 0},
        {"one record: always the same", 1, 1, 0, 0},
        {"fresh context with three: the second", 3, 3, 0, 1},
        {"the last of three: back to the first", 3, 3, 2, 0},
        {"a list cut short: wraps on what is held", 2, 5, 1, 0},
        {"an index past the end: back to the first", 2, 2, 7, 0},
    };
    for (const AdvanceCase& c : cases) {
        Context* context = Context::getInstance();
        context->initContext();
        fill(c.records, c.numberAds);
        context->currentAds = c.from;
        context->advanceAds();
        EXPECT_EQ(context->currentAds, c.expected) << c.name;
        if (c.records > 0) EXPECT_EQ(context->getCurrentAds(), context->listAds[c.expected].get()) << c.name;
        else EXPECT_EQ(context->getCurrentAds(), nullptr) << c.name;
    }
}

}  // namespace
