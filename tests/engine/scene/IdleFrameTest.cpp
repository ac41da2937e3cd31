// An idle frame of the whole loop allocates nothing, whatever is on stage or waiting on a timer.
//
// This binary counts every allocation of the process, so it holds only these cases.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "AllocationCounter.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "CoreFixtures.h"

namespace engine {
namespace {

struct Ticker : Node {
    int ticks = 0;
    void update(float) override { ++ticks; }
};

TEST(IdleFrameTest, AnIdleFrameAllocatesNothing) {
    const struct {
        const char* name;
        std::function<void(Scene*)> stage;  // puts on stage what the idle frames carry
    } cases[] = {
        {"nodes drawn in z-order",
         [](Scene* scene) {
             for (int z : {2, -1, 0}) scene->addChild(testing::DrawnNode::create("n"), z);
         }},
        {"a node updated every frame",
         [](Scene* scene) {
             auto* ticker = new Ticker();
             ticker->autorelease();
             scene->addChild(ticker);
             ticker->scheduleUpdate();
         }},
        // A callback holding more than a few pointers does not fit in std::function's own buffer.
        {"a repeating timer with a large callback",
         [](Scene* scene) {
             std::array<void*, 6> captured{};
             scene->schedule([captured](float) { (void)captured; }, 0, "every frame");
         }},
        {"a one-shot timer still waiting",
         [](Scene* scene) {
             std::array<void*, 6> captured{};
             scene->scheduleOnce([captured](float) { (void)captured; }, 60, "later");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDriver driver{Size(480, 800)};
        Scene* scene = Scene::create();
        driver.runScene(scene);
        c.stage(scene);
        driver.advanceFrames(3);  // lists reach their steady size
        EXPECT_EQ(allocation_counter::count([&] { driver.advanceFrames(30); }), 0);
    }
}

}  // namespace
}  // namespace engine
