/*
 * Runs actions on scene nodes frame by frame through a headless driver and checks on which frame
 * they end, what state they leave and what their callbacks may do. The fixture puts a scene with
 * one node on stage; a test starts an action, advances the driver by a number of frames and reads
 * the node. The expected counts rest on frames of 1/60 s, so 0.2 s is 12 frames, and on the first
 * step coming in the frame after the start.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/scene/CoreFixtures.h"
#include "engine/actions/Action.h"
#include "engine/headless/TestDriver.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using testing::CountedNode;

// `scene` and `node` are plain pointers that own nothing: the running scene keeps `node` alive,
// and both dangle once that scene is replaced.
class ActionTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        // Actions step only on a node that is on stage, so the scene must run before a test counts
        // frames.
        driver.runScene(scene);
        node = Node::create();
        node->setPosition(10, 20);
        scene->addChild(node);
    }
    // Frames until `node` has no running action (at most `limit`).
    int framesUntilIdle(int limit = 200) {
        // Counting starts at 1, so the result is the number of frames played. Call it right after
        // `runAction`, with no frame in between, or the count comes out short.
        for (int frame = 1; frame <= limit; ++frame) {
            driver.advanceFrames(1);
            if (node->getNumberOfRunningActions() == 0) return frame;
        }
        // No case expects -1, so an action that never ends fails the comparison and does not hang
        // the test.
        return -1;
    }
    TestDriver driver{Size(480, 800)};
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// `make` is a factory, so each action is created only when its turn comes. `frames` is the exact
// length, not an upper bound.
struct TimedCase {
    const char* name;
    std::function<Action*()> make;
    int frames;
    std::function<void(const Node&)> checkEnd;
};

// A length that is no whole number of frames rounds up: 0.08625 s is 5.175 frames and ends on the
// 6th. Steps of a sequence add up without a gap: 0.3 + 0.05 s is 18 + 3 = 21 frames.
TEST_F(ActionTimingTest, EachActionEndsOnItsExactFrameInItsEndState) {
    const TimedCase cases[] = {
        {"move 0.2 s", [] { return MoveTo::create(0.2f, Vec2(100, 50)); }, 12,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(100, 50)); }},
        {"scale 0.3 s", [] { return ScaleTo::create(0.3f, 0.0f); }, 18,
         [](const Node& n) { EXPECT_EQ(n.getScaleX(), 0.0f); EXPECT_EQ(n.getScaleY(), 0.0f); }},
        {"rotate 0.2 s by 30", [] { return RotateBy::create(0.2f, 30); }, 12,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 30); }},
        {"fade out 0.2 s", [] { return FadeOut::create(0.2f); }, 12,
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"fade down to 100 over 0.2 s", [] { return FadeTo::create(0.2f, 100); }, 12,
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 100); }},
        {"delay 0.05 s", [] { return DelayTime::create(0.05f); }, 3, [](const Node&) {}},
        {"fall of one row, 0.08625 s", [] { return MoveTo::create(0.08625f, Vec2(10, -49)); }, 6,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(10, -49)); }},
        {"sequence 0.3 + 0.05 s", [] { return Sequence::create(ScaleTo::create(0.3f, 0.0f), DelayTime::create(0.05f)); },
         21, [](const Node& n) { EXPECT_EQ(n.getScaleX(), 0.0f); }},
        {"move then pause, 0.2 + 0.05 s",
         [] { return Sequence::create(MoveTo::create(0.2f, Vec2(0, 0)), DelayTime::create(0.05f)); }, 15,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(0, 0)); }},
        {"sequence within a sequence, 0.1 + (0.1 + 0.05) s",
         [] {
             // The inner sequence is the second step of the outer one: 6 frames, then 6 + 3, which
             // makes 15.
             return Sequence::create(MoveTo::create(0.1f, Vec2(50, 0)),
                                     Sequence::create(MoveTo::create(0.1f, Vec2(0, 0)), ScaleTo::create(0.05f, 0.0f)));
         },
         15,
         [](const Node& n) {
             EXPECT_EQ(n.getPosition(), Vec2(0, 0));
             EXPECT_EQ(n.getScaleX(), 0.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node, so each starts from the same state. Without this, the fade to
        // 100 would begin at the 0 left by the fade out and go up, not down.
        node->setPosition(10, 20);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        node->runAction(c.make());
        // This plays the action to its end, so it must come before the end state is checked.
        EXPECT_EQ(framesUntilIdle(), c.frames);
        c.checkEnd(*node);
    }
}

TEST_F(ActionTimingTest, MoveIsLinearHalfwayThrough) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(0.2f, Vec2(120, -60)));
    // 6 of 12 frames is half the way: 120 / 2 = 60 and -60 / 2 = -30.
    driver.advanceFrames(6);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(node->getPositionY(), -30, 1e-3);
}

TEST_F(ActionTimingTest, FadeRoundsToTheNearestOpacityBothWays) {
    const struct {
        const char* name;
        uint8_t from, to;
        // The opacity itself is rounded, not cut off: 63.75 gives 64. Going down, cutting the
        // change of 63.75 to 63 would give 192, where 191 is expected.
        uint8_t quarter;  // after 3 of 12 frames
    } cases[] = {
        {"up", 0, 255, 64},                     // 63.75
        {"down", 255, 0, 191},                  // 191.25
        {"down to a dim level", 255, 100, 216},  // 216.25
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->setOpacity(c.from);
        node->runAction(FadeTo::create(0.2f, c.to));
        driver.advanceFrames(3);
        EXPECT_EQ(node->getOpacity(), c.quarter);
        driver.advanceFrames(9);
        EXPECT_EQ(node->getOpacity(), c.to);
    }
}

TEST_F(ActionTimingTest, ActionStartedOffStageWaitsUntilTheNodeRuns) {
    Node* held = Node::create();
    held->runAction(MoveTo::create(0.1f, Vec2(50, 0)));
    Node* holder = Node::create();
    // The holder has no parent while ten frames pass, so this reference keeps it, and the child
    // under it, alive until the scene takes it.
    RefPtr<Node> keepHolder(holder);
    holder->addChild(held);
    driver.advanceFrames(10);
    EXPECT_EQ(held->getPosition(), Vec2(0, 0)) << "not on stage: no step";
    scene->addChild(holder);
    // 6 frames are the full 0.1 s, so the ten frames off stage used up none of the duration.
    driver.advanceFrames(6);
    EXPECT_EQ(held->getPosition(), Vec2(50, 0));
}

TEST_F(ActionTimingTest, SequenceRunsStepsInOrderAndCallbacksOnTheirFrames) {
    std::vector<std::pair<int, std::string>> calls;
    // Frames are noted relative to `start`, since the director's counter need not be at 0 here.
    auto frameNow = [] { return static_cast<int>(Director::getInstance()->getTotalFrames()); };
    int start = frameNow();
    node->runAction(Sequence::create(CallFunc::create([&] { calls.push_back({frameNow() - start, "first"}); }),
                                     DelayTime::create(0.1f),
                                     CallFuncN::create([&](Node* n) {
                                         EXPECT_EQ(n, node);
                                         calls.push_back({frameNow() - start, "second"});
                                     }),
                                     MoveTo::create(0.05f, Vec2(0, 0)),
                                     CallFunc::create([&] { calls.push_back({frameNow() - start, "third"}); })));
    driver.advanceFrames(20);
    // Callbacks run while frame N is being played, before the frame counter moves on.
    ASSERT_EQ(calls.size(), 3u);
    // Callbacks take no frame of their own. The delay fills frames 0 to 5 and the second callback
    // runs within frame 5; the move fills 6 to 8 and the third runs within frame 8.
    EXPECT_EQ(calls[0], (std::pair<int, std::string>{0, "first"}));
    EXPECT_EQ(calls[1], (std::pair<int, std::string>{5, "second"}));
    EXPECT_EQ(calls[2], (std::pair<int, std::string>{8, "third"}));
}

TEST_F(ActionTimingTest, RepeatForeverKeepsItsPeriodAndNeverEnds) {
    int ticks = 0;
    // One round is 6 frames, so 60 frames give 10 ticks. If the callback or the restart cost a
    // frame, a round would last 7 and only 8 would fit.
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; }))));
    driver.advanceFrames(60);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->stopAllActions();
    // Left running, the action would tick 5 more times in these frames.
    driver.advanceFrames(30);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTimingTest, LoopingPathReturnsToStartEachRound) {
    node->setPosition(0, 0);
    // `MoveTo` aims at a fixed point, so the round must itself bring the node back to 0 and its
    // opacity to 255, or the next round would start from a different state.
    node->runAction(RepeatForever::create(Sequence::create(MoveTo::create(1.0f, Vec2(69, 0)), FadeOut::create(0.2f),
                                                           DelayTime::create(0.2f), MoveTo::create(0.2f, Vec2(0, 0)),
                                                           FadeIn::create(0.1f))));
    driver.advanceFrames(60);
    EXPECT_EQ(node->getPosition(), Vec2(69, 0));
    driver.advanceFrames(12 + 12 + 12 + 6);  // through fade, wait, return and fade-in: one round is 1.7 s
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getOpacity(), 255);
    driver.advanceFrames(60);
    EXPECT_EQ(node->getPosition(), Vec2(69, 0));
}

TEST_F(ActionTimingTest, CallbackMayRemoveItsOwnNode) {
    // The counter is static and shared by the tests, so it is set back before use.
    CountedNode::alive = 0;
    CountedNode* doomed = CountedNode::create();
    scene->addChild(doomed);
    // The node is destroyed from within a step of its own action, so the stepping code must get
    // through that frame without it.
    doomed->runAction(Sequence::create(ScaleTo::create(0.3f, 0.0f), DelayTime::create(0.05f),
                                       CallFuncN::create([](Node* n) { n->removeFromParentAndCleanup(true); })));
    driver.advanceFrames(20);
    EXPECT_EQ(CountedNode::alive, 1);
    // The 21st frame (18 + 3) removes the node. `doomed` dangles from here on, so the checks go by
    // the counter and the scene's child count.
    driver.advanceFrames(1);
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    driver.advanceFrames(5);  // nothing of it is stepped again
}

TEST_F(ActionTimingTest, RemoveSelfTakesTheNodeOffAtTheEnd) {
    Node* ring = Node::create();
    scene->addChild(ring, 10);
    ring->runAction(Sequence::create(ScaleTo::create(0.3f, 1.0f), DelayTime::create(0.05f), RemoveSelf::create()));
    driver.advanceFrames(20);
    EXPECT_EQ(ring->getParent(), scene);
    // `RemoveSelf` adds no frame: the node goes in the 21st, the same one in which the delay ends.
    // Only the fixture's node is left.
    driver.advanceFrames(1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionTimingTest, CallbackMayReplaceTheScene) {
    CountedNode::alive = 0;
    scene->addChild(CountedNode::create());
    Scene* next = nullptr;
    // The callback belongs to a node of the scene it replaces, so the scene is switched while one
    // of its own actions is being stepped.
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&next] {
                                         next = Scene::create();
                                         Director::getInstance()->replaceScene(next);
                                     })));
    driver.advanceFrames(3);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    // The old scene is gone by the end of the third frame, and its children with it. `scene` and
    // `node` must not be used after this; the last frames show that the new scene runs on without
    // them.
    EXPECT_EQ(CountedNode::alive, 0);
    driver.advanceFrames(3);
}

TEST_F(ActionTimingTest, StoppingAllActionsFromOwnCallbackStopsTheRest) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(1.0f, Vec2(60, 0)));
    // The callback stops its own sequence as well as the move running beside it, hence the count
    // of 0 below.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->stopAllActions(); })));
    driver.advanceFrames(6);
    // The position is read, not expected as a number; the test asks only that it no longer
    // changes.
    float stoppedAt = node->getPositionX();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    driver.advanceFrames(10);
    EXPECT_EQ(node->getPositionX(), stoppedAt);
}

TEST_F(ActionTimingTest, ActionStartedByACallbackBeginsNextFrame) {
    node->setPosition(0, 0);
    // The node's list of actions grows while it is being stepped. The new move must wait for the
    // next frame, then take its full 6 frames.
    node->runAction(CallFuncN::create([](Node* n) { n->runAction(MoveTo::create(0.1f, Vec2(60, 0))); }));
    driver.advanceFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    EXPECT_EQ(framesUntilIdle(), 6);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Whatever phase of a frame starts an action (input, timers, callbacks, or between frames),
// the action takes its first step in the next frame, so its length in frames never depends on who
// started it.
TEST_F(ActionTimingTest, ActionsStartedByInputAndByTimersEndOnTheSameFrameCount) {
    Node* touched = Node::create();
    scene->addChild(touched);
    auto* listener = EventListenerTouchOneByOne::create();
    // The handler ignores the touch point, so the touch below starts the move wherever it lands.
    listener->onTouchBegan = [touched](Touch*, Event*) {
        touched->runAction(MoveTo::create(0.2f, Vec2(120, 0)));
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, touched);
    node->setPosition(0, 0);
    // With a delay of 0 the timer fires in the next frame played, which is the one `touchDown`
    // plays.
    node->scheduleOnce([this](float) { node->runAction(MoveTo::create(0.2f, Vec2(120, 0))); }, 0, "start");

    driver.touchDown(Vec2(1, 1));  // the frame in which both start
    EXPECT_EQ(touched->getPosition(), Vec2(0, 0)) << "no step in the frame that started it";
    // After 11 of 12 steps both must still run; an action that had stepped in its starting frame
    // would be finished by now.
    driver.advanceFrames(11);
    EXPECT_EQ(touched->getNumberOfRunningActions(), 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    driver.advanceFrames(1);
    EXPECT_EQ(touched->getPosition(), Vec2(120, 0));
    EXPECT_EQ(node->getPosition(), Vec2(120, 0));
    EXPECT_EQ(touched->getNumberOfRunningActions(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

}  // namespace
}  // namespace engine
