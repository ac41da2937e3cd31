/*
 * Drives simulated touches and key presses through the Director's event dispatcher and checks who
 * hears them and in what order. Listeners are tied to nodes of a running scene and write what they
 * hear into one shared list, which each touch test compares with the sequence it expects. Claiming
 * a touch at its beginning decides who hears the rest of it, and swallowing keeps it from
 * listeners further back. The later cases change the scene, the listeners or the key handling
 * while events are under way.
 */
#include <gtest/gtest.h>

#include "engine/headless/TestDriver.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Records every touch event its listener hears, tagged with the node's name.
struct Recorder {
    std::vector<std::string> events;
    // `claims` is what the began handler returns, and so whether the moves and the end of the
    // touch follow. The handlers keep a pointer to this Recorder, which must stay in place while
    // touches are delivered.
    EventListenerTouchOneByOne* listen(Node* node, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // Copied into the handlers now, so the node needs its name before it is passed here.
        std::string name = node->getName();
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            events.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { events.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { events.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { events.push_back(name + ":cancelled"); };
        // Ties the listener's turn to where its node is drawn, not to the order of registration.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
};

class TouchDispatchTest : public ::testing::Test {
protected:
    // Listeners hear touches only while their node is on stage, so a scene has to be running
    // before a test adds any.
    void SetUp() override {
        scene = Scene::create();
        driver.runScene(scene);
    }
    // Among these siblings a higher `z` is drawn further in front and is asked first.
    Node* named(const std::string& name, int z) {
        Node* node = Node::create();
        node->setName(name);
        scene->addChild(node, z);
        return node;
    }
    // One whole touch: a claimant hears began, moved and ended once each.
    void drag() {
        driver.touchDown(Vec2(10, 10));
        driver.touchMove(Vec2(20, 10));
        driver.touchUp(Vec2(20, 10));
    }
    TestDriver driver{Size(480, 800)};
    Scene* scene = nullptr;
    Recorder recorder;
};

TEST_F(TouchDispatchTest, FrontListenerThatSwallowsKeepsTheTouchFromTheOthers) {
    // This one would claim the touch if asked, so its silence comes from the swallowing in front
    // of it.
    recorder.listen(named("back", 0), true, false);
    recorder.listen(named("front", 1), true, true);
    drag();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"front:began", "front:moved", "front:ended"}));
}

TEST_F(TouchDispatchTest, NonSwallowingClaimantsAllHearTheTouchFrontFirst) {
    // With equal z the node added later is drawn on top, hence "second added" comes first. Each
    // phase of the touch passes through both claimants before the next phase begins.
    recorder.listen(named("first added", 0), true, false);
    recorder.listen(named("second added", 0), true, false);
    drag();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"second added:began", "first added:began",
                                                         "second added:moved", "first added:moved",
                                                         "second added:ended", "first added:ended"}));
}

TEST_F(TouchDispatchTest, ListenerThatDeclinesHearsOnlyTheBeginning) {
    // Set to swallow but not claiming: swallowing takes effect only with a claim, so the node
    // behind is still asked.
    recorder.listen(named("declines", 1), false, true);
    recorder.listen(named("claims", 0), true, false);
    drag();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"declines:began", "claims:began", "claims:moved", "claims:ended"}));
}

TEST_F(TouchDispatchTest, CancelledTouchReachesOnlyItsClaimant) {
    recorder.listen(named("claims", 0), true, false);
    driver.touchDown(Vec2(1, 1));
    driver.touchCancel(Vec2(1, 1));
    driver.touchMove(Vec2(2, 2));  // the touch is over: nothing hears this
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"claims:began", "claims:cancelled"}));
}

TEST_F(TouchDispatchTest, NodeOffStageHearsNothing) {
    // No parent keeps this node alive, so the RefPtr holds it for the length of the test.
    RefPtr<Node> offStage(Node::create());
    offStage->setName("off");
    recorder.listen(offStage.get(), true, false);
    drag();
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(TouchDispatchTest, ChildDrawnAboveItsParentIsAskedFirst) {
    Node* parent = named("parent", 5);
    Node* child = Node::create();
    child->setName("child");
    parent->addChild(child, 0);
    Node* under = Node::create();
    under->setName("under");
    // A negative z puts the child beneath its own parent, so front to back the order is child (0),
    // parent, under (-1).
    parent->addChild(under, -1);
    // Registered in an order other than the expected one, so registration cannot explain the
    // result. Nobody claims, so all three are asked and one touchDown is enough.
    recorder.listen(parent, false, false);
    recorder.listen(under, false, false);
    recorder.listen(child, false, false);
    driver.touchDown(Vec2(1, 1));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"child:began", "parent:began", "under:began"}));
}

TEST_F(TouchDispatchTest, HandlerMayReplaceTheSceneOrRemoveAnotherListenersNode) {
    Node* victim = named("victim", 0);
    recorder.listen(victim, true, false);
    Node* killer = named("killer", 1);
    auto* listener = EventListenerTouchOneByOne::create();
    // The killer, at z 1, is asked first and takes the victim off the stage before its turn in the
    // same dispatch. It records nothing itself, so the list stays empty unless the victim is
    // called.
    listener->onTouchBegan = [&](Touch*, Event*) {
        victim->removeFromParent();
        Director::getInstance()->replaceScene(Scene::create());
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, killer);
    // The move and the release follow after the scene has been replaced, with the touch claimed by
    // a listener of the old scene.
    drag();
    EXPECT_EQ(recorder.events, std::vector<std::string>{}) << "a removed node's listener must not be called";
    EXPECT_NE(Director::getInstance()->getRunningScene(), scene);
}

TEST_F(TouchDispatchTest, ReleasedKeysReachLayersThatEnabledKeyHandling) {
    struct KeyLayer : Layer {
        std::vector<KeyCode> released;
        void onKeyReleased(KeyCode key, Event*) override { released.push_back(key); }
    };
    auto* listening = new KeyLayer();
    // Made with new rather than a create function, so init and autorelease are called by hand; the
    // scene then keeps the layer.
    listening->init();
    listening->autorelease();
    listening->setKeyboardEnabled(true);
    // Differs from the other layer only in not enabling the keyboard.
    auto* deaf = new KeyLayer();
    deaf->init();
    deaf->autorelease();
    scene->addChild(listening);
    scene->addChild(deaf);
    driver.pressBack();
    EXPECT_EQ(listening->released, (std::vector<KeyCode>{KeyCode::BACK}));
    // Pins the numeric value of BACK, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(listening->released[0]), 6);
    EXPECT_TRUE(deaf->released.empty());
    // Switching key handling off must work on a layer still on stage: the count stays at 1 after
    // the second press.
    listening->setKeyboardEnabled(false);
    driver.pressBack();
    EXPECT_EQ(listening->released.size(), 1u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(TouchDispatchTest, AListenerAddedAgainDoesNotHearTheEndOfAnEarlierTouch) {
    Node* node = named("again", 0);
    EventListenerTouchOneByOne* listener = recorder.listen(node, true, false);
    // Keeps the listener alive between its removal and its second registration, when the
    // dispatcher may hold no reference to it.
    RefPtr<EventListenerTouchOneByOne> keep(listener);
    driver.touchDown(Vec2(1, 1));
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Removed and added back while the touch is still down: the claim belonged to the first
    // registration, so the release brings no "again:ended".
    dispatcher->removeEventListener(listener);
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    driver.touchUp(Vec2(1, 1));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"again:began"});
}

}  // namespace
}  // namespace engine
