// An idle frame of the whole loop allocates nothing, whatever is on stage or waiting on a timer.
//
// This binary counts every allocation of the process, so it holds only these cases.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "engine/headless/TestDriver.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/core/CoreFixtures.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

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
        TestDriver driver;
        Scene* scene = Scene::create();
        driver.runScene(scene);
        c.stage(scene);
        driver.advanceFrames(3);  // lists reach their steady size
        allocations = 0;
        counting = true;
        driver.advanceFrames(30);
        counting = false;
        EXPECT_EQ(allocations, 0);
    }
}

}  // namespace
}  // namespace engine
