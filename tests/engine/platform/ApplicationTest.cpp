// The application's frame loop: run() on the desktop, step() frame by frame as a browser page
// drives it.
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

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

TEST_F(ApplicationTest, AFailedLaunchRunsNoFrame) {
    CountingApp app(0, false);
    EXPECT_EQ(app.run(backend_, 5), 1);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

}  // namespace
}  // namespace engine
