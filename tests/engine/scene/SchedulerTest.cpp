/*
 * Checks when scheduled work runs as frames pass. The fixture puts a node on a running scene, the
 * tests hang timers or updates on nodes, and the driver steps the director by sixtieths of a
 * second, so the expected counts follow from frame numbers. Callbacks record their calls by
 * reference, and the checks read the results between frames. The last tests bring in work from
 * another thread and background and foreground events, which take effect when a frame runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/headless/TestDriver.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        driver.runScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    TestDriver driver{Size(480, 800)};
    Scene* scene = nullptr;
    Node* node = nullptr;
};

struct Ticker : Node {
    std::vector<float> dts;
    void update(float dt) override { dts.push_back(dt); }
};

TEST_F(SchedulerTest, UpdateRunsEveryFrameWithTheFrameTime) {
    auto* ticker = new Ticker();
    ticker->autorelease();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    driver.advanceFrames(5);
    ASSERT_EQ(ticker->dts.size(), 5u);
    for (float dt : ticker->dts) EXPECT_FLOAT_EQ(dt, 1.0f / 60);
    ticker->unscheduleUpdate();
    driver.advanceFrames(2);
    EXPECT_EQ(ticker->dts.size(), 5u);
}

TEST_F(SchedulerTest, StalledFrameAdvancesTheGameByAtMostOneThirtiethOfASecond) {
    auto* ticker = new Ticker();
    ticker->autorelease();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    driver.advanceFrames(1);
    // Moves the backend's clock on without running a director frame, so the next frame finds at
    // least half a second gone. The node is still told 1/30, the length of two normal frames.
    driver.backend().waitForNextFrame(driver.backend().now(), 0.5);  // the device hangs for half a second
    driver.advanceFrames(1);
    ASSERT_EQ(ticker->dts.size(), 2u);
    EXPECT_FLOAT_EQ(ticker->dts[1], 1.0f / 30);
}

TEST_F(SchedulerTest, OneShotAndRepeatingTimersFireOnTime) {
    int once = 0, repeats = 0;
    node->scheduleOnce([&](float) { ++once; }, 3.0f, "start");
    node->schedule([&](float) { ++repeats; }, 0.5f, "every half second");
    // Three seconds are 180 frames, so the one-shot is still waiting after 179. The repeating
    // timer fires every 30 frames: 180 / 30 = 6 times, then 420 / 30 = 14.
    driver.advanceFrames(179);
    EXPECT_EQ(once, 0);
    driver.advanceFrames(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 6);
    driver.advanceFrames(240);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 14);
    node->unschedule("every half second");
    driver.advanceFrames(60);
    EXPECT_EQ(repeats, 14);
}

TEST_F(SchedulerTest, TimersOfANodeOffStageWaitAndDieWithIt) {
    int calls = 0;
    RefPtr<Node> held(Node::create());
    held->schedule([&](float) { ++calls; }, "tick");
    driver.advanceFrames(3);
    EXPECT_EQ(calls, 0) << "not on stage";
    scene->addChild(held.get());
    driver.advanceFrames(3);
    // Three calls for the three frames on stage; the three spent off it are not made up for.
    EXPECT_EQ(calls, 3);
    held->removeFromParent();  // with clean-up
    held.reset();
    driver.advanceFrames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndRemoveItsNode) {
    int calls = 0;
    node->schedule([&](float) {
        ++calls;
        // Takes the node off stage in the middle of its own callback; the two frames left must not
        // call it again.
        node->removeFromParent();
    }, "once then gone");
    driver.advanceFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, CallbackMayReplaceItselfAndRunsToItsEndIntact) {
    auto state = std::make_shared<int>(0);  // held only by the first callback
    std::weak_ptr<int> firstCallbackState = state;
    bool firstAliveAfterReplacing = false;
    int secondCalls = 0;
    node->schedule([&, state](float) {
        // The key is the same, so this replaces the callback that is running at this moment.
        node->schedule([&](float) { ++secondCalls; }, "tick");
        firstAliveAfterReplacing = !firstCallbackState.expired();
    }, "tick");
    // Leaves the callback's copy as the sole owner, so the weak pointer expires exactly when that
    // callback is destroyed.
    state.reset();
    driver.advanceFrames(1);
    EXPECT_TRUE(firstAliveAfterReplacing) << "the running callback was freed while it ran";
    EXPECT_TRUE(firstCallbackState.expired()) << "the replaced callback is let go after its call";
    driver.advanceFrames(2);
    EXPECT_EQ(secondCalls, 2);
}

TEST_F(SchedulerTest, WorkFromOtherThreadsRunsOnTheMainThreadAtTheNextFrame) {
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> order;
    std::thread::id ranOn;
    std::thread worker([&] {
        // i is copied because the work runs after this loop is over. order needs no lock, as the
        // main thread alone touches it.
        for (int i = 0; i < 3; ++i)
            Director::getInstance()->getScheduler()->performFunctionInMainThread([&, i] {
                order.push_back(i);
                ranOn = std::this_thread::get_id();
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the next frame";
    driver.advanceFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(SchedulerTest, BackgroundStopsFramesAndForegroundResumesThem) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    InputEvent background;
    background.type = InputEvent::Type::EnterBackground;
    driver.queue(background);
    driver.advanceFrames(1);
    // Read after the frame that takes the event, so the test does not depend on whether that frame
    // still ticks.
    int before = calls;
    int drawn = driver.backend().framesDrawn();
    driver.advanceFrames(10);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(driver.backend().framesDrawn(), drawn);
    InputEvent foreground;
    foreground.type = InputEvent::Type::EnterForeground;
    driver.queue(foreground);
    driver.advanceFrames(1);
    // The event and the tick fall in the same frame, and the ten stopped frames are not caught up
    // on.
    EXPECT_EQ(calls, before + 1);
}

}  // namespace
}  // namespace engine
