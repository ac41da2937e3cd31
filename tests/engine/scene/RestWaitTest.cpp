// The director lets the frame loop rest only while nothing moves, changes or waits to run, and
// never past the next timer.
#include <gtest/gtest.h>

#include <functional>

#include "CoreFixtures.h"
#include "engine/actions/Action.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {

constexpr double kLongestRest = 1.0 / 4;
constexpr int kStillFrames = 30;

// Queues itself again every time it runs, as a stream of results from another thread would.
void queueForever(Scheduler* scheduler) {
    scheduler->performFunctionInMainThread([scheduler] { queueForever(scheduler); });
}

TEST(RestWaitTest, TheLoopRestsOnlyOnceTheScreenIsStillAndNothingWaits) {
    const struct {
        const char* name;
        std::function<void(Scene*, TestDriver&)> stage;
        double restAfterStillFrames;  // expected once kStillFrames frames have passed after staging
    } cases[] = {
        {"a still screen", [](Scene*, TestDriver&) {}, kLongestRest},
        {"a timer due sooner than the longest rest",
         [](Scene* scene, TestDriver&) { scene->schedule([](float) {}, 0.6f, "soon"); },
         0.6 - (kStillFrames + 1) / 60.0},
        {"a per-frame callback that changes nothing",
         [](Scene* scene, TestDriver&) { scene->schedule([](float) {}, "every frame"); }, kLongestRest},
        {"an action that moves nothing on screen",
         [](Scene* scene, TestDriver&) { scene->runAction(RepeatForever::create(DelayTime::create(0.1f))); }, 0},
        {"a node moved every frame",
         [](Scene* scene, TestDriver&) {
             Node* node = testing::DrawnNode::create("moving");
             scene->addChild(node);
             scene->schedule([node](float) { node->setPositionX(node->getPositionX() + 1); }, "move");
         },
         0},
        {"work that queues more work",
         [](Scene*, TestDriver&) { queueForever(Director::getInstance()->getScheduler()); }, 0},
        {"a touch held down", [](Scene*, TestDriver& driver) { driver.touchDown({5, 5}); }, 0},
        {"a touch let go", [](Scene*, TestDriver& driver) { driver.tap({5, 5}); }, kLongestRest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDriver driver{Size(480, 800)};
        Scene* scene = Scene::create();
        driver.runScene(scene);
        c.stage(scene, driver);
        scene->addChild(testing::DrawnNode::create("still"));
        Director* director = Director::getInstance();
        driver.advanceFrames(1);  // presents the new node: the screen is still from here on
        driver.advanceFrames(kStillFrames - 1);
        EXPECT_EQ(director->getRestWait(), 0);
        driver.advanceFrames(1);
        EXPECT_NEAR(director->getRestWait(), c.restAfterStillFrames, 1e-5);
    }
}

TEST(RestWaitTest, AChangedFrameEndsTheRestAndAStoppedLoopRests) {
    TestDriver driver{Size(480, 800)};
    Scene* scene = Scene::create();
    Node* node = testing::DrawnNode::create("node");
    scene->addChild(node);
    driver.runScene(scene);
    Director* director = Director::getInstance();
    driver.advanceFrames(kStillFrames + 5);
    ASSERT_EQ(director->getRestWait(), kLongestRest);

    node->setPositionX(20);
    driver.advanceFrames(1);
    EXPECT_EQ(director->getRestWait(), 0);
    driver.advanceFrames(kStillFrames);
    EXPECT_EQ(director->getRestWait(), kLongestRest);

    node->setPositionX(40);
    director->stopAnimation();
    driver.advanceFrames(1);
    EXPECT_EQ(director->getRestWait(), kLongestRest);
    director->startAnimation();
    driver.advanceFrames(1);  // a restarted loop draws its frame again
    EXPECT_EQ(director->getRestWait(), 0);
}

}  // namespace
}  // namespace engine
