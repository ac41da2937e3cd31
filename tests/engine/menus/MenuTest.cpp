/*
 * Plays touches at a menu of two buttons and compares what the parties noted down, in order. The
 * items and a listener behind the menu write to one shared journal, so a single list shows who
 * received a touch and in which sequence. An entry from the background means that the menu did not
 * claim the touch. Tests that play several gestures clear the journal before each one and must
 * leave the menu as they found it, because all of them use the same fixture objects.
 */
#include "engine/menus/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "tests/engine/sprites/SceneFixture.h"

namespace engine {
namespace {

// An item that writes down what the menu told it.
class RecordingItem : public MenuItem {
public:
    // The item keeps a bare pointer to the journal, which therefore has to outlive it. The
    // callback captures the journal and a copy of the name, not the item, so it does not depend on
    // the item's lifetime.
    static RecordingItem* create(std::vector<std::string>* journal, const std::string& name) {
        auto* item = createAutoreleased<RecordingItem>();
        item->journal_ = journal;
        item->setName(name);
        item->setContentSize(Size(100, 50));
        item->setCallback([journal, name](Ref*) { journal->push_back(name + " activated"); });
        return item;
    }
    void selected() override {
        // The base method has to run as well: it keeps the state that isSelected() reports, which
        // the tests check beside the journal.
        MenuItem::selected();
        journal_->push_back(getName() + " selected");
    }
    void unselected() override {
        MenuItem::unselected();
        journal_->push_back(getName() + " unselected");
    }

private:
    std::vector<std::string>* journal_ = nullptr;
};

// Items centred at (240, 400) and (240, 300), each 100 x 50 units.
class MenuTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        play_ = RecordingItem::create(&journal_, "play");
        play_->setPosition(240, 400);
        quit_ = RecordingItem::create(&journal_, "quit");
        quit_->setPosition(240, 300);
        menu_ = Menu::create(play_, quit_);
        scene_->addChild(menu_);

        // A listener behind the menu, as a screen's own touch handling would be.
        auto* behind = EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](Touch*, Event*) {
            journal_.push_back("background touched");
            // Declining the touch means the listener only takes note of its beginning and gets no
            // moves or end for it.
            return false;
        };
        // Tied to the scene, which is the menu's parent, so the menu on top is asked first and the
        // listener hears only what the menu leaves unclaimed.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(behind, scene_);
        driver_.advanceFrames(1);
    }

    std::vector<std::string> journal_;
    // These three pointers own nothing: the scene holds the menu and the menu holds its items.
    RecordingItem* play_ = nullptr;
    RecordingItem* quit_ = nullptr;
    Menu* menu_ = nullptr;
};

enum class Step { Down, Move, Up, Cancel };
struct Gesture {
    const char* name;
    std::vector<std::pair<Step, Vec2>> steps;
    std::vector<std::string> expected;
};

TEST_F(MenuTest, AnItemIsActivatedOnlyWhenTheTouchEndsOnIt) {
    // The items span 100 x 50 units round their centres, so play covers x 190 to 290 and y 375 to
    // 425, and quit covers y 275 to 325. Thus (289, 424) is one unit inside play's corner, (240,
    // 350) is in the gap between the two, and (20, 20) is clear of both.
    const Vec2 onPlay(250, 410), onPlayEdge(289, 424), onQuit(240, 300), between(240, 350), offScreen(20, 20);
    // In each expected list that ends in an activation, the item is unselected first, so a
    // callback finds it already released. The last row shows that a touch which began outside the
    // items stays unclaimed, even when it later slides onto one.
    const Gesture gestures[] = {
        {"tap", {{Step::Down, onPlay}, {Step::Up, onPlay}}, {"play selected", "play unselected", "play activated"}},
        {"slide within the item", {{Step::Down, onPlay}, {Step::Move, onPlayEdge}, {Step::Up, onPlayEdge}},
         {"play selected", "play unselected", "play activated"}},
        {"slide off", {{Step::Down, onPlay}, {Step::Move, between}, {Step::Up, between}},
         {"play selected", "play unselected"}},
        {"slide off and back", {{Step::Down, onPlay}, {Step::Move, between}, {Step::Move, onPlay}, {Step::Up, onPlay}},
         {"play selected", "play unselected", "play selected", "play unselected", "play activated"}},
        {"end away without a move", {{Step::Down, onPlay}, {Step::Up, offScreen}}, {"play selected", "play unselected"}},
        {"slide onto another item",
         {{Step::Down, onPlay}, {Step::Move, onQuit}, {Step::Up, onQuit}},
         {"play selected", "play unselected", "quit selected", "quit unselected", "quit activated"}},
        {"cancelled", {{Step::Down, onPlay}, {Step::Cancel, onPlay}}, {"play selected", "play unselected"}},
        {"begins between items", {{Step::Down, between}, {Step::Move, onPlay}, {Step::Up, onPlay}},
         {"background touched"}},
    };
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        // The rows share one fixture, so each must start with an empty journal.
        journal_.clear();
        for (auto [step, at] : gesture.steps) {
            if (step == Step::Down) driver_.touchDown(at);
            if (step == Step::Move) driver_.touchMove(at);
            if (step == Step::Up) driver_.touchUp(at);
            if (step == Step::Cancel) driver_.touchCancel(at);
        }
        EXPECT_EQ(journal_, gesture.expected);
        // Nothing may stay selected however the gesture ended; a leftover selection would also
        // spoil the next row.
        EXPECT_FALSE(play_->isSelected());
        EXPECT_FALSE(quit_->isSelected());
    }
}

TEST_F(MenuTest, ThePressedItemIsSelectedWhileTheFingerIsOnIt) {
    driver_.touchDown(Vec2(240, 400));
    EXPECT_TRUE(play_->isSelected());
    driver_.touchMove(Vec2(240, 350));
    EXPECT_FALSE(play_->isSelected());
    // Still on play, whose lower edge is at y = 375, though not at the point where the touch
    // began.
    driver_.touchMove(Vec2(240, 390));
    EXPECT_TRUE(play_->isSelected());
    driver_.touchUp(Vec2(240, 390));
    EXPECT_FALSE(play_->isSelected());
}

TEST_F(MenuTest, NoTouchIsClaimedWhenTheItemOrTheMenuCannotBeUsed) {
    struct Case {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    Node* holder = Node::create();
    // Removing the menu drops the reference its parent held. The extra one keeps it alive until
    // holder has taken it over, and is then given back.
    menu_->retain();
    menu_->removeFromParent();
    holder->addChild(menu_);
    menu_->release();
    // With holder between scene and menu, the table can hide an ancestor without hiding the scene
    // that the background listener is tied to.
    scene_->addChild(holder);
    const Case cases[] = {
        {"item disabled", [&] { play_->setEnabled(false); }, [&] { play_->setEnabled(true); }},
        {"item hidden", [&] { play_->setVisible(false); }, [&] { play_->setVisible(true); }},
        {"menu hidden", [&] { menu_->setVisible(false); }, [&] { menu_->setVisible(true); }},
        {"ancestor hidden", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }},
        {"menu disabled", [&] { menu_->setEnabled(false); }, [&] { menu_->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply();
        journal_.clear();
        driver_.tap(Vec2(240, 400));
        // The journal must hold this entry and nothing else: the menu neither selected an item nor
        // kept the touch from what lies behind it.
        EXPECT_EQ(journal_, std::vector<std::string>{"background touched"});
        // Undoing the change and tapping again proves that the change alone blocked the touch, and
        // it keeps the cases from adding up.
        c.undo();
        journal_.clear();
        driver_.tap(Vec2(240, 400));
        EXPECT_EQ(journal_, (std::vector<std::string>{"play selected", "play unselected", "play activated"}));
    }
}

TEST_F(MenuTest, TheHitAreaFollowsTheItemsTransform) {
    // A button anchored at its corner and scaled 1.5, as the quit popup places its buttons.
    play_->setAnchorPoint(Vec2::ZERO);
    play_->setScale(1.5f);
    // With the anchor at the lower left corner and a scale of 1.5, the 100 x 50 item covers x 100
    // to 250 and y 500 to 575. The first two points below lie just inside opposite corners; the
    // others miss it by one unit on the right, at the top and on the left.
    play_->setPosition(100, 500);
    struct Case {
        Vec2 at;
        bool hits;
    };
    for (Case c : {Case{Vec2(101, 501), true}, Case{Vec2(249, 574), true}, Case{Vec2(251, 560), false},
                   Case{Vec2(120, 576), false}, Case{Vec2(99, 520), false}}) {
        journal_.clear();
        driver_.tap(c.at);
        // back() must not be called on an empty vector, hence the first condition. A miss leaves
        // the background's entry last.
        bool activated = !journal_.empty() && journal_.back() == "play activated";
        EXPECT_EQ(activated, c.hits) << c.at.x << "," << c.at.y;
    }
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenuThatCalledIt) {
    // Replaces the callback that notes the activation, so "removing" takes the place of "play
    // activated" in the journal.
    play_->setCallback([this](Ref* sender) {
        EXPECT_EQ(sender, play_);
        journal_.push_back("removing");
        // The scene's reference goes away while the menu is still inside its own touch handling,
        // so menu and item have to survive until that call has returned.
        menu_->removeFromParent();
    });
    driver_.tap(Vec2(240, 400));
    EXPECT_EQ(journal_.back(), "removing");
    EXPECT_TRUE(scene_->getChildren().empty());
    // Lets frames end, and with them the life of objects that nothing holds any more. The tap that
    // follows would then expose a touch listener left behind by the menu.
    driver_.advanceFrames(2);
    journal_.clear();
    driver_.tap(Vec2(240, 400));
    EXPECT_EQ(journal_, std::vector<std::string>{"background touched"});
}

TEST_F(MenuTest, AMenuLeavingTheStageMidPressUnselectsWithoutActivating) {
    driver_.touchDown(Vec2(240, 400));
    menu_->retain();
    menu_->removeFromParent();
    // Leaving the stage has to end the press by itself; no touch event has arrived since the
    // finger went down.
    EXPECT_FALSE(play_->isSelected());
    scene_->addChild(menu_);
    menu_->release();
    // The menu is back on the stage when the finger lifts, but the press it belonged to is over,
    // so the journal gains nothing.
    driver_.touchUp(Vec2(240, 400));
    EXPECT_EQ(journal_, (std::vector<std::string>{"play selected", "play unselected"}));
    // A new tap has to work: the interrupted press must not leave the menu waiting for its old
    // touch.
    driver_.tap(Vec2(240, 400));
    EXPECT_EQ(journal_.back(), "play activated");
}

}  // namespace
}  // namespace engine
