/*
 * Checks how work moves between a worker thread and the main thread. A posted piece runs on the
 * worker, or at once on the caller when so set, and what it hands back runs on the main thread
 * during a later frame. The tests therefore follow one order: post, waitUntilIdle, look, advance a
 * frame, look again. Each test sets the mode itself, because the work object is reached through
 * getInstance().
 */
#include "engine/scene/BackgroundWork.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/headless/TestDriver.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Image.h"

namespace engine {
namespace {

class BackgroundWorkTest : public ::testing::Test {
protected:
    void SetUp() override { driver.runScene(Scene::create()); }
    TestDriver driver{Size(480, 800)};
    BackgroundWork* work = BackgroundWork::getInstance();
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(BackgroundWorkTest, PiecesRunInOrderOnTheWorkerAndWhatTheyReturnRunsOnTheMainThreadInAFrame) {
    work->setRunsAtOnce(false);
    std::mutex mutex;
    std::vector<int> worked, handedBack;
    std::vector<std::thread::id> workThreads, handedBackThreads;
    for (int i = 0; i < 3; ++i)
        work->post([&, i] {
            {
                // The piece pushes from the worker, so the lock guards these vectors. i is
                // captured by value, since the loop variable is gone by the time a piece runs.
                std::lock_guard<std::mutex> lock(mutex);
                worked.push_back(i);
                workThreads.push_back(std::this_thread::get_id());
            }
            return std::function<void()>([&, i] {
                handedBack.push_back(i);
                handedBackThreads.push_back(std::this_thread::get_id());
            });
        });
    // After this the worker has finished the pieces, so the vectors can be read without the lock,
    // but no callback has run yet.
    work->waitUntilIdle();
    EXPECT_EQ(worked, (std::vector<int>{0, 1, 2}));
    for (std::thread::id id : workThreads) EXPECT_NE(id, mainThread);
    EXPECT_TRUE(handedBack.empty()) << "handed back only in a frame";
    driver.advanceFrames(1);
    EXPECT_EQ(handedBack, (std::vector<int>{0, 1, 2}));
    for (std::thread::id id : handedBackThreads) EXPECT_EQ(id, mainThread);
}

TEST_F(BackgroundWorkTest, AResultReachesItsCallbackAndAFrameGoesOnWhileThePieceRuns) {
    work->setRunsAtOnce(false);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int result = 0;
    // The piece blocks until the test sets the promise, which makes "still running" certain for
    // the three frames below instead of a matter of timing.
    work->run<int>([released] {
        released.wait();
        return 42;
    }, [&](int value) { result = value; });
    // The main thread is not held up by a piece that has not finished.
    driver.advanceFrames(3);
    EXPECT_EQ(result, 0);
    release.set_value();
    work->waitUntilIdle();
    driver.advanceFrames(1);
    EXPECT_EQ(result, 42);
}

TEST_F(BackgroundWorkTest, RunAtOnceAPieceRunsOnTheMainThreadAndIsStillHandedBackInTheFrame) {
    work->setRunsAtOnce(true);
    std::thread::id ranOn;
    int result = 0;
    work->run<int>([&] {
        ranOn = std::this_thread::get_id();
        return 7;
    }, [&](int value) { result = value; });
    // The piece has already run when run() returns, yet its result stays 0 until the next frame:
    // callers see the same order of callbacks in both modes.
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(result, 0);
    driver.advanceFrames(1);
    EXPECT_EQ(result, 7);
}

TEST_F(BackgroundWorkTest, APicturesDecodeComesBackShrunkOnTheMainThread) {
    work->setRunsAtOnce(false);
    Image image;
    image.width = 400;
    image.height = 200;
    // Four bytes a pixel: 400 * 200 * 4 = 320,000 bytes, each 200.
    image.pixels.assign(400u * 200 * 4, 200);
    std::optional<Image> decoded;
    std::thread::id ranOn;
    decodeImageToFitInBackground(encodePng(image), 100, 100, [&](std::optional<Image> picture, const std::string&) {
        decoded = std::move(picture);
        ranOn = std::this_thread::get_id();
    });
    std::string refusal;
    // Two bytes that are no picture: the failure travels the same path and reaches the callback as
    // an error text.
    decodeImageToFitInBackground({'n', 'o'}, 100, 100,
                                 [&](std::optional<Image>, const std::string& error) { refusal = error; });
    work->waitUntilIdle();
    driver.advanceFrames(1);
    ASSERT_TRUE(decoded);
    // The longer side decides the scale: 100 / 400 = 0.25, so 200 rows become 50 and the
    // proportions hold.
    EXPECT_EQ(decoded->width, 100);
    EXPECT_EQ(decoded->height, 50);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(refusal, "not a PNG or JPEG picture");
}

}  // namespace
}  // namespace engine
