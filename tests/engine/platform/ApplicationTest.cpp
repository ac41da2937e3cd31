// The application's frame loop: run() on the desktop, step() frame by frame as a browser page
// drives it.
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {

// Starts a scene that asks the director to end during frame `endAtFrame` (0: never); its launch
// fails when `launches` is false.
class CountingApp : public Application {
public:
    explicit CountingApp(uint64_t endAtFrame = 0, bool launches = true) : endAtFrame_(endAtFrame), launches_(launches) {}

    bool applicationDidFinishLaunching() override {
        if (!launches_) return false;
        Director* director = Director::getInstance();
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        director->getScheduler()->schedule(
            scene,
            [this, director](float) {
                if (director->getFrameInProgress() == endAtFrame_) director->end();
            },
            0, "end");
        return true;
    }

private:
    uint64_t endAtFrame_;
    bool launches_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override { Director::destroyInstance(); }

    HeadlessBackend backend_;
};

TEST_F(ApplicationTest, StepRunsOneFrameAndIsFalseForTheFrameThatAsksToEnd) {
    CountingApp app(3);
    ASSERT_TRUE(app.launch(backend_));
    Director* director = Director::getInstance();
    EXPECT_TRUE(app.step());
    EXPECT_TRUE(app.step());
    EXPECT_EQ(director->getTotalFrames(), 2u);
    EXPECT_FALSE(app.step());
    EXPECT_EQ(director->getTotalFrames(), 3u);
}

TEST_F(ApplicationTest, RunStepsUntilTheFrameLimitOrTheEndAndPacesEachFrame) {
    struct Case {
        uint64_t maxFrames;
        uint64_t endAtFrame;
        uint64_t framesRun;
    };
    const Case cases[] = {{4, 0, 4}, {0, 3, 3}, {10, 2, 2}, {2, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "maxFrames " << c.maxFrames << ", end at frame " << c.endAtFrame);
        HeadlessBackend backend;
        CountingApp app(c.endAtFrame);
        EXPECT_EQ(app.run(backend, c.maxFrames), 0);
        Director* director = Director::getInstance();
        EXPECT_EQ(director->getTotalFrames(), c.framesRun);
        // The headless clock only moves when a frame waits out its interval.
        EXPECT_DOUBLE_EQ(backend.now(), static_cast<double>(c.framesRun) * director->getAnimationInterval());
        Director::destroyInstance();
    }
}

// A headless backend that honours waits at rest (its clock jumps by the whole wait, as if no
// input came) and counts them and its wake-ups.
class RestingBackend : public HeadlessBackend {
public:
    void waitAtRest(double frameStart, double, double timeout) override {
        ++rests;
        waitForNextFrame(frameStart, timeout);
    }
    void wake() override { ++wakes; }
    int rests = 0;
    int wakes = 0;
};

// A still scene with a per-frame callback adding up the time it is given and a 0.3 s timer
// noting the clock each time it fires.
class TimedApp : public Application {
public:
    explicit TimedApp(Backend& backend) : backend_(backend) {}
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        scene->schedule(
            [this](float dt) {
                gameTime += dt;
                lastFrameStart = backend_.now();
            },
            0, "clock");
        scene->schedule([this](float) { fired.push_back(backend_.now()); }, 0.3f, "timer");
        return true;
    }
    double gameTime = 0;
    double lastFrameStart = 0;
    std::vector<double> fired;

private:
    Backend& backend_;
};

TEST_F(ApplicationTest, AtRestTheLoopWaitsLongerWithoutSlowingTheGameClockOrLateTimers) {
    RestingBackend backend;
    TimedApp app(backend);
    ASSERT_EQ(app.run(backend, 100), 0);
    // 30 still frames at 60 a second, then rests: 100 frames cover far more than 100/60 s.
    EXPECT_GT(backend.rests, 60);
    EXPECT_GT(backend.now(), 5.0);
    // The per-frame callback was given all the time that passed (the first frame is given one
    // frame interval at clock 0).
    EXPECT_NEAR(app.gameTime, app.lastFrameStart + 1.0 / 60, 1e-3);
    ASSERT_GE(app.fired.size(), 15u);
    for (size_t i = 0; i < app.fired.size(); ++i) {
        SCOPED_TRACE(i);
        // Due 0.3 s after the previous firing; never late, at most a frame early.
        const double due = (i == 0 ? 0 : app.fired[i - 1]) + 0.3;
        EXPECT_NEAR(app.fired[i], due, 1.0 / 60 + 1e-3);
        EXPECT_LE(app.fired[i], due + 1e-3);
    }
}

TEST_F(ApplicationTest, WorkQueuedFromAnotherThreadWakesTheBackendUntilShutdown) {
    RestingBackend backend;
    CountingApp app;
    ASSERT_TRUE(app.launch(backend));
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::thread([scheduler] { scheduler->performFunctionInMainThread([] {}); }).join();
    EXPECT_EQ(backend.wakes, 1);
    app.shutdown();
    scheduler->performFunctionInMainThread([] {});
    EXPECT_EQ(backend.wakes, 1);
}

// A headless backend whose frame wait ends early once after each wake(), as a real clock's would.
class WakingBackend : public HeadlessBackend {
public:
    bool waitForNextFrameOrWake(double frameStart, double interval) override {
        if (woken) {
            woken = false;
            return true;
        }
        waitForNextFrame(frameStart, interval);
        return false;
    }
    void wake() override { woken = true; }
    bool woken = false;
};

TEST_F(ApplicationTest, WorkHandedBackRunsBeforeTheNextFrameAndTheScreenItPutsUpIsNotHeldBack) {
    WakingBackend backend;
    CountingApp app;
    ASSERT_TRUE(app.launch(backend));
    Director* director = Director::getInstance();
    uint64_t ranInFrame = 99, framesBefore = 0;
    Scene* next = Scene::create();
    RefPtr<Scene> held(next);
    // Handed over once frame 1 is drawn, after that frame's own turn for such work: the wait
    // after it runs the work, then the screen the work put up is shown at once.
    director->runAfterNextPresent([&] {
        std::thread([&] {
            director->getScheduler()->performFunctionInMainThread([&] {
                ranInFrame = director->getFrameInProgress();
                framesBefore = director->getTotalFrames();
                director->replaceScene(next);
            });
        }).join();
    });
    EXPECT_EQ(app.run(backend, 3), 0);
    EXPECT_EQ(ranInFrame, 0u);
    EXPECT_EQ(framesBefore, 1u);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_DOUBLE_EQ(backend.now(), 2 * director->getAnimationInterval());
}

TEST_F(ApplicationTest, AFailedLaunchRunsNoFrame) {
    CountingApp app(0, false);
    EXPECT_EQ(app.run(backend_, 5), 1);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

}  // namespace
}  // namespace engine
