/*
 * Checks when reference-counted objects die. Fixture tests zero a live-instance counter, create
 * nodes whose first reference sits in the autorelease pool, hand them to a parent, a RefPtr or the
 * director, and read the counter as frames pass. A frame's end drains the pool, so a raw pointer
 * stays valid past the next advanceFrames only if something else holds the object. The later tests
 * carry the same rule to process exit and to the texture cache when a scene is replaced.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "CoreFixtures.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using testing::CountedNode;

class OwnershipTest : public ::testing::Test {
protected:
    void SetUp() override { CountedNode::alive = 0; }
    TestDriver driver{Size(480, 800)};
};

TEST_F(OwnershipTest, AutoreleasedObjectWithoutHolderIsFreedAtFrameEnd) {
    CountedNode::create();
    EXPECT_EQ(CountedNode::alive, 1) << "a new object lives until the frame ends";
    driver.advanceFrames(1);
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(OwnershipTest, ParentKeepsChildAndFreesItWhenRemoved) {
    Scene* scene = Scene::create();
    driver.runScene(scene);
    CountedNode* child = CountedNode::create();
    scene->addChild(child);
    driver.advanceFrames(2);
    EXPECT_EQ(CountedNode::alive, 1);
    // The pool's reference went with the first frame, so the count of 1 is the scene's own. That
    // is why removeChild below frees the node at once, with no frame in between, and leaves child
    // dangling.
    EXPECT_EQ(child->getReferenceCount(), 1u);

    scene->removeChild(child);
    EXPECT_EQ(CountedNode::alive, 0) << "the parent was the last holder";
}

TEST_F(OwnershipTest, ObjectIsFreedOnlyWhenLastHolderLetsGo) {
    CountedNode* node = CountedNode::create();
    {
        RefPtr<CountedNode> first(node);
        RefPtr<CountedNode> second(node);
        // Drains the pool's reference and leaves the two RefPtrs. Without this frame the pool
        // would still hold the node at the last check, and alive would be 1, not 0.
        driver.advanceFrames(1);
        EXPECT_EQ(CountedNode::alive, 1);
        first.reset();
        EXPECT_EQ(CountedNode::alive, 1);
    }
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(OwnershipTest, ReplacedSceneIsReleasedWithItsChildren) {
    Scene* first = Scene::create();
    first->addChild(CountedNode::create());
    first->addChild(CountedNode::create());
    driver.runScene(first);
    EXPECT_EQ(CountedNode::alive, 2);

    Director::getInstance()->replaceScene(Scene::create());
    driver.advanceFrames(1);
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(OwnershipTest, RemovingChildrenRunsExitHooksOfRunningNodesOnly) {
    struct Hooked : Node {
        int enters = 0, exits = 0;
        void onEnter() override { Node::onEnter(); ++enters; }
        void onExit() override { ++exits; Node::onExit(); }
    };
    Scene* scene = Scene::create();
    driver.runScene(scene);
    auto* onStage = new Hooked();
    onStage->autorelease();
    scene->addChild(onStage);
    auto* offStage = new Hooked();
    offStage->autorelease();
    Node* holder = Node::create();
    // holder never joins the scene, so its child has a parent but is not running: no enter hook
    // now, no exit hook on removal.
    holder->addChild(offStage);

    EXPECT_EQ(onStage->enters, 1);
    EXPECT_EQ(offStage->enters, 0);
    // The removals drop the parents' references; these keep both nodes alive so that their
    // counters can still be read.
    RefPtr<Hooked> keepOn(onStage), keepOff(offStage);
    scene->removeAllChildren();
    holder->removeAllChildren();
    EXPECT_EQ(onStage->exits, 1);
    EXPECT_EQ(offStage->exits, 0);
    EXPECT_FALSE(onStage->isRunning());
}

// A release queued with no frame to drain it (a test's or a tool's set-up) still happens when the
// process ends, including the releases that those releases queue in turn.
TEST(AutoreleasePoolExitTest, WhatIsQueuedOutsideAnyFrameIsReleasedAtExit) {
    struct Loud : Ref {
        explicit Loud(int depth) : depth(depth) {}
        // Queues a successor while the pool is being drained: depth 1 queues 2, and 2 queues
        // nothing, so the chain ends after two lines.
        ~Loud() override {
            std::fprintf(stderr, "released %d\n", depth);
            if (depth < 2) (new Loud(depth + 1))->autorelease();
        }
        int depth;
    };
    // Runs the block in a child process, so std::exit does not end the test run, and matches the
    // child's stderr, which is why the destructor prints there.
    EXPECT_EXIT(
        {
            (new Loud(1))->autorelease();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "released 1.*released 2");
}

}  // namespace
}  // namespace engine

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

std::string writePicture(const std::string& name) {
    Image image;
    image.width = image.height = 4;
    image.pixels.assign(4 * 4 * 4, 255);
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::vector<uint8_t> png = encodePng(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    return path;
}

TEST_F(OwnershipTest, ReplacingTheSceneDropsPicturesOnlyTheOldSceneShowed) {
    const std::string onlyOld = writePicture("zorvanta-only-old.png");
    const std::string shared = writePicture("zorvanta-shared.png");
    Scene* first = Scene::create();
    first->addChild(Sprite::create(onlyOld));
    first->addChild(Sprite::create(shared));
    driver.runScene(first);

    Scene* second = Scene::create();
    // This sprite exists before the swap, so the shared texture still has a holder when the old
    // scene lets go.
    second->addChild(Sprite::create(shared));
    Director::getInstance()->replaceScene(second);
    driver.advanceFrames(1);

    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->getTextureForKey(onlyOld), nullptr);
    EXPECT_NE(cache->getTextureForKey(shared), nullptr);
    cache->removeAll();
    std::remove(onlyOld.c_str());
    std::remove(shared.c_str());
}

}  // namespace
}  // namespace engine
