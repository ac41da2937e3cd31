// The director hands the backend a frame only when its quads differ from the last one presented,
// while input, actions, timers and updates run every frame as before.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CoreFixtures.h"
#include "engine/actions/Action.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture2D.h"

namespace engine {
namespace {

using testing::DrawnNode;
using testing::drawnNames;

// Draws its texture over 10 x 10 units.
class PictureNode : public Node {
public:
    static PictureNode* create(Texture2D* texture) {
        auto* node = createAutoreleased<PictureNode>();
        node->texture = texture;
        return node;
    }
    void draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color) override {
        renderer.addQuad(texture.get(), Rect(0, 0, 1, 1), false, transform, Rect(0, 0, 10, 10), color,
                         BlendMode::Alpha, this);
    }
    // Holds the texture for as long as the node shows it; assigning another releases the previous
    // one.
    RefPtr<Texture2D> texture;
};

Texture2D* onePixel(uint8_t grey) { return Texture2D::createWithImage(Image{1, 1, {grey, grey, grey, 255}}); }

class PresentTest : public ::testing::Test {
public:
    // The closing frame presents the finished stage, so each test starts at rest: further frames
    // hand over nothing until something changes.
    void SetUp() override {
        scene = Scene::create();
        node = DrawnNode::create("node");
        scene->addChild(node);
        picture = PictureNode::create(onePixel(10));
        scene->addChild(picture);
        driver.runScene(scene);
        driver.advanceFrames(1);
    }
    // Frames presented while `frames` frames run.
    int presentedOver(int frames) {
        // The backend's count runs on from frame to frame and includes the present made in SetUp,
        // so only the difference tells what these frames did.
        const int before = driver.backend().framesDrawn();
        driver.advanceFrames(frames);
        return driver.backend().framesDrawn() - before;
    }
    TestDriver driver{Size(480, 800)};
    Scene* scene = nullptr;
    DrawnNode* node = nullptr;
    // Not owned here: the scene holds it. Removal from its parent ends that, so the case that
    // removes it has to come after the cases that use it.
    PictureNode* picture = nullptr;
};

// The order of the cases matters. "faded out" leaves the opacity at 0, so the two changes after it
// alter no quad and expect 0, and "faded in where it moved" then shows the new place and colour in
// a single present. Likewise "hidden" comes before the move that expects 0.
TEST_F(PresentTest, AChangeOfAnyKindIsPresentedOnceAndAnUnchangedFrameNever) {
    const struct {
        const char* name;
        std::function<void(PresentTest&)> change;
        int presented;
    } cases[] = {
        {"nothing", [](PresentTest&) {}, 0},
        {"moved", [](PresentTest& t) { t.node->setPosition(5, 0); }, 1},
        {"recoloured", [](PresentTest& t) { t.node->setColor(Color3B(255, 0, 0)); }, 1},
        {"faded", [](PresentTest& t) { t.node->setOpacity(100); }, 1},
        {"faded out", [](PresentTest& t) { t.node->setOpacity(0); }, 1},
        {"a faded-out node moved", [](PresentTest& t) { t.node->setPosition(40, 40); }, 0},
        {"a faded-out node recoloured", [](PresentTest& t) { t.node->setColor(Color3B(0, 0, 255)); }, 0},
        {"faded in where it moved", [](PresentTest& t) { t.node->setOpacity(255); }, 1},
        {"drawn on top", [](PresentTest& t) { t.node->setLocalZOrder(5); }, 1},
        {"another picture in the same place", [](PresentTest& t) { t.picture->texture = onePixel(200); }, 1},
        {"a node added", [](PresentTest& t) { t.scene->addChild(DrawnNode::create("added")); }, 1},
        {"hidden", [](PresentTest& t) { t.node->setVisible(false); }, 1},
        {"a hidden node changed", [](PresentTest& t) { t.node->setPosition(50, 50); }, 0},
        {"a node removed", [](PresentTest& t) { t.picture->removeFromParent(); }, 1},
    };
    // Each case starts from the scene the ones before it left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three frames at rest show that the previous case left nothing pending. After the change,
        // the first of three frames is presented and the other two match it, so a 1 also proves
        // that nothing is handed over twice.
        EXPECT_EQ(presentedOver(3), 0) << "at rest before the change";
        c.change(*this);
        EXPECT_EQ(presentedOver(3), c.presented);
    }
}

TEST_F(PresentTest, WorkAfterTheNextPresentRunsOnceRightAfterAFrameIsHandedOver) {
    std::vector<int> drawnWhenRun;
    Director::getInstance()->runAfterNextPresent([&] { drawnWhenRun.push_back(driver.backend().framesDrawn()); });
    const int drawn = driver.backend().framesDrawn();
    driver.advanceFrames(2);  // unchanged: nothing handed over
    EXPECT_TRUE(drawnWhenRun.empty());
    node->setPosition(5, 5);
    driver.advanceFrames(1);
    node->setPosition(6, 6);
    driver.advanceFrames(1);
    // Two frames were handed over after the work was queued, yet there is one entry: it ran once.
    // The value drawn + 1 shows that it ran after the first of them was counted, not before.
    EXPECT_EQ(drawnWhenRun, std::vector<int>{drawn + 1});
}

TEST_F(PresentTest, AnActionIsPresentedEveryFrameUntilItEndsWhileTimersRunThroughout) {
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0, "tick");
    node->runAction(MoveTo::create(0.5f, Vec2(60, 0)));
    // Half a second is 30 frames, and each moves the node 2 units, so each differs from the one
    // before. The next 30 stand still, yet the timer counts 60 ticks over both stretches.
    EXPECT_EQ(presentedOver(30), 30);
    EXPECT_EQ(presentedOver(30), 0);
    EXPECT_EQ(ticks, 60);
    // The picture node was given no name, hence the empty string.
    EXPECT_EQ(drawnNames(driver.backend().lastFrame()), (std::vector<std::string>{"node", ""}));
    EXPECT_FLOAT_EQ(driver.backend().lastFrame()[0].corners[0].position.x, 60);
}

TEST_F(PresentTest, AComebackFromTheBackgroundIsPresentedAgain) {
    Director* director = Director::getInstance();
    director->stopAnimation();
    EXPECT_EQ(presentedOver(5), 0);
    director->startAnimation();
    // Nothing on stage changed, so comparing quads alone would give 0. The restart forces one
    // present, and the other four frames match it.
    EXPECT_EQ(presentedOver(5), 1) << "the surface may have lost the picture meanwhile";
}

}  // namespace
}  // namespace engine
