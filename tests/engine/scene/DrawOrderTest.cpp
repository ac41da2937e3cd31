/*
 * Checks what a scene draws by reading back the quads of a frame. Nodes tagged with a name are
 * added to a scene, the driver advances one frame, and the recorded commands show the order,
 * colour and corner positions that came out. Changes to a node show in the recorded quads once
 * another frame is drawn, so each check of them is preceded by a frame.
 */
#include <gtest/gtest.h>

#include "CoreFixtures.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using testing::DrawnNode;
using testing::drawnNames;

class DrawOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        driver.runScene(scene);
    }
    std::vector<std::string> frame() {
        driver.advanceFrames(1);
        return drawnNames(driver.backend().lastFrame());
    }
    TestDriver driver{Size(480, 800)};
    Scene* scene = nullptr;
};

// Added out of order on purpose: -1 comes first, 5 last, and the two nodes at 0 keep the order in
// which they were added.
TEST_F(DrawOrderTest, ChildrenDrawByZOrderThenOrderOfAddition) {
    scene->addChild(DrawnNode::create("top"), 5);
    scene->addChild(DrawnNode::create("first0"), 0);
    scene->addChild(DrawnNode::create("below"), -1);
    scene->addChild(DrawnNode::create("second0"), 0);
    EXPECT_EQ(frame(), (std::vector<std::string>{"below", "first0", "second0", "top"}));
}

// A parent draws between its negative children and the others, so its own quad lands in the
// middle.
TEST_F(DrawOrderTest, NegativeChildrenDrawBeneathTheirParent) {
    DrawnNode* parent = DrawnNode::create("parent");
    parent->addChild(DrawnNode::create("over"), 1);
    parent->addChild(DrawnNode::create("under"), -1);
    scene->addChild(parent);
    EXPECT_EQ(frame(), (std::vector<std::string>{"under", "parent", "over"}));
}

TEST_F(DrawOrderTest, ChangingZOrderMovesANodeToItsNewPlace) {
    DrawnNode* a = DrawnNode::create("a");
    scene->addChild(a);
    scene->addChild(DrawnNode::create("b"));
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b"}));
    // Both nodes start at the same z-order, where a wins by being added first; 3 puts it above b
    // without removing and adding it again.
    a->setLocalZOrder(3);
    EXPECT_EQ(frame(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(DrawOrderTest, HiddenNodeHidesItsWholeSubtree) {
    DrawnNode* parent = DrawnNode::create("parent");
    parent->addChild(DrawnNode::create("child"));
    scene->addChild(parent);
    scene->addChild(DrawnNode::create("other"));
    parent->setVisible(false);
    EXPECT_EQ(frame(), (std::vector<std::string>{"other"}));
}

// Compares one child before and after its parent's cascade flags are set. The scene draws no quad
// itself, so index 0 is the parent and index 1 the child.
TEST_F(DrawOrderTest, CascadingMultipliesColourAndOpacityIntoChildren) {
    DrawnNode* parent = DrawnNode::create("parent");
    DrawnNode* child = DrawnNode::create("child");
    parent->addChild(child);
    scene->addChild(parent);
    parent->setColor(Color3B(200, 255, 100));
    parent->setOpacity(128);
    child->setOpacity(128);

    driver.advanceFrames(1);
    Color4B plain = driver.backend().lastFrame()[1].corners[0].color;
    EXPECT_EQ(plain, Color4B(255, 255, 255, 128)) << "no cascading: the child keeps its own look";

    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    driver.advanceFrames(1);
    Color4B cascaded = driver.backend().lastFrame()[1].corners[0].color;
    // Opacity is 128 * 128 / 255 = 64.25, stored as 64. The child is white, so its colour becomes
    // the parent's: 255 * 200 / 255 = 200.
    EXPECT_EQ(cascaded, Color4B(200, 255, 100, 64));
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(200, 255, 100));
}

// The getters and the renderer must agree to the last unit, whichever way products are rounded.
// 200 * 200 / 255 = 156.86 is such a product, and a third level of 200 would carry a rounding
// difference further.
TEST_F(DrawOrderTest, DisplayedColourAndOpacityAreWhatIsDrawn) {
    const struct {
        const char* name;
        std::vector<uint8_t> levels;  // opacity and every colour channel, from the top node down
    } cases[] = {
        {"two halves", {128, 128}},
        {"a product that is not whole", {200, 200}},
        {"three levels", {200, 200, 200}},
        {"opaque above", {255, 77}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous chain, so that the last quad of the frame belongs to this case's
        // bottom node.
        scene->removeAllChildren();
        Node* parent = scene;
        DrawnNode* bottom = nullptr;
        for (uint8_t level : c.levels) {
            bottom = DrawnNode::create("level");
            bottom->setOpacity(level);
            bottom->setColor(Color3B(level, level, 255));
            bottom->setCascadeOpacityEnabled(true);
            bottom->setCascadeColorEnabled(true);
            parent->addChild(bottom);
            // The next level hangs beneath this one, making a chain; the bottom node has no
            // children and so draws last.
            parent = bottom;
        }
        driver.advanceFrames(1);
        Color4B drawn = driver.backend().lastFrame().back().corners[0].color;
        EXPECT_EQ(bottom->getDisplayedOpacity(), drawn.a);
        EXPECT_EQ(bottom->getDisplayedColor(), Color3B(drawn.r, drawn.g, drawn.b));
    }
}

// The node is 10 by 10 with its anchor at local (5, 5), which lands on (100, 200). Scale 2 makes
// it 20 by 20, reaching 10 to each side: from (90, 190) to (110, 210).
TEST_F(DrawOrderTest, TransformsPlaceAnchorAtPositionAndConvertBothWays) {
    DrawnNode* node = DrawnNode::create("n");
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 200);
    node->setScale(2);
    scene->addChild(node);
    driver.advanceFrames(1);
    const auto& quad = driver.backend().lastFrame()[0].corners;
    EXPECT_FLOAT_EQ(quad[0].position.x, 90);
    EXPECT_FLOAT_EQ(quad[0].position.y, 190);
    EXPECT_FLOAT_EQ(quad[3].position.x, 110);
    EXPECT_FLOAT_EQ(quad[3].position.y, 210);

    Rect box = node->getBoundingBox();
    EXPECT_EQ(box, Rect(90, 190, 20, 20));
    // The way back: the anchor's world position gives local (5, 5), while local (10, 10) lies 5
    // from the anchor on each axis, doubled to 10, giving (110, 210).
    Vec2 local = node->convertToNodeSpace(Vec2(100, 200));
    EXPECT_NEAR(local.x, 5, 1e-4);
    EXPECT_NEAR(local.y, 5, 1e-4);
    Vec2 world = node->convertToWorldSpace(Vec2(10, 10));
    EXPECT_NEAR(world.x, 110, 1e-4);
    EXPECT_NEAR(world.y, 210, 1e-4);

    node->setRotation(90);  // clockwise: the local x axis points down
    // Local (10, 5) is 5 right of the anchor, 10 after scaling. A clockwise quarter turn points
    // that downwards, so x stays 100 and y falls from 200 to 190.
    Vec2 turned = node->convertToWorldSpace(Vec2(10, 5));
    EXPECT_NEAR(turned.x, 100, 1e-3);
    EXPECT_NEAR(turned.y, 190, 1e-3);
}

}  // namespace
}  // namespace engine
