// One press at a time across a screen's menus, buttons and pages, whatever a second finger does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PageView.h"
#include "tests/engine/sprites/SceneFixture.h"

namespace engine {
namespace {

using test::makeSolid;

// A menu of two items at the top, a button in the middle and two pages with a button each at the
// bottom, over a screen listener that hears what the others leave.
class SinglePressTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        writePicture("card.png", makeSolid(100, 60, Color4B::WHITE));
        scene_->addChild(Menu::create(item("play", kPlay), item("quit", kQuit)));
        scene_->addChild(button("ok", kOk));

        pages_ = ui::PageView::create();
        pages_->setContentSize(Size(480, 300));
        for (int k = 0; k < 2; ++k) {
            auto* page = ui::Layout::create();
            page->addChild(button("card " + std::to_string(k), kCard));
            pages_->addPage(page);
        }
        pages_->addEventListener([this](Ref*, ui::PageView::EventType) {
            journal_.push_back("turned to " + std::to_string(pages_->getCurrentPageIndex()));
        });
        scene_->addChild(pages_);

        auto* screen = EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so this listener records that a touch got
        // past the widgets without becoming a press itself.
        screen->onTouchBegan = [this](Touch* touch, Event*) {
            journal_.push_back("screen heard " + std::to_string(touch->getId()));
            return false;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(screen, scene_);
        driver_.advanceFrames(1);
    }

    // A menu item at `at` that writes `name` into the journal when pressed.
    MenuItem* item(const std::string& name, Vec2 at) {
        // `name` is copied into the callback because the reference ends with this call, long
        // before the item is pressed.
        auto* entry = MenuItem::create([this, name](Ref*) { journal_.push_back(name); });
        // The items are 50 high and their positions 80 apart, so a touch on one cannot hit the
        // other.
        entry->setContentSize(Size(100, 50));
        entry->setPosition(at);
        return entry;
    }
    // A button at `at` that writes `name` into the journal when a press on it ends.
    ui::Button* button(const std::string& name, Vec2 at) {
        ui::Button* widget = ui::Button::create("card.png");
        widget->setPosition(at);
        widget->setTouchEnabled(true);
        widget->addTouchEventListener([this, name](Ref*, ui::Widget::TouchEventType type) {
            // A cancelled press writes nothing, so it shows as a missing name in the journal.
            if (type == ui::Widget::TouchEventType::ENDED) journal_.push_back(name);
        });
        return widget;
    }

    // `kPageGap` is inside the 480 by 300 page view but away from the card at `kCard`, so a touch
    // there drags the pages without pressing a button.
    static constexpr Vec2 kPlay{240, 700}, kQuit{240, 620}, kOk{240, 450}, kCard{240, 150}, kPageGap{40, 40};
    ui::PageView* pages_ = nullptr;
    std::vector<std::string> journal_;
};

enum class Phase { Down, Move, Up, Cancel };
// Steps carry the finger's number because the sequences interleave two touches, and the screen
// listener writes that number down.
struct Step {
    int finger;
    Phase phase;
    Vec2 at;
};
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

TEST_F(SinglePressTest, ASecondFingerNeverPressesWhileTheFirstIsDown) {
    // In the first row finger 0 holds "play", so finger 1 on "quit" is refused and reaches only
    // the screen. Its lift writes nothing, and "play" follows when finger 0 lifts. In the second
    // row finger 1 outlasts finger 0 but was refused when it went down, so its lift still presses
    // nothing. Taps that do not overlap are taken by their items, and the screen hears neither.
    const Sequence sequences[] = {
        {"second finger taps the other item while the first holds one",
         {{0, Phase::Down, kPlay}, {1, Phase::Down, kQuit}, {1, Phase::Up, kQuit}, {0, Phase::Up, kPlay}},
         {"screen heard 1", "play"}},
        {"first finger lifts first, then the second lifts on its item",
         {{0, Phase::Down, kPlay}, {1, Phase::Down, kQuit}, {0, Phase::Up, kPlay}, {1, Phase::Up, kQuit}},
         {"screen heard 1", "play"}},
        {"two taps one after the other", {{0, Phase::Down, kPlay}, {0, Phase::Up, kPlay}, {1, Phase::Down, kQuit}, {1, Phase::Up, kQuit}},
         {"play", "quit"}},
        {"button held, menu item tapped",
         {{0, Phase::Down, kOk}, {1, Phase::Down, kPlay}, {1, Phase::Up, kPlay}, {0, Phase::Up, kOk}},
         {"screen heard 1", "ok"}},
        {"menu item held, button tapped",
         {{0, Phase::Down, kPlay}, {1, Phase::Down, kOk}, {1, Phase::Up, kOk}, {0, Phase::Up, kPlay}},
         {"screen heard 1", "play"}},
        {"both fingers on one button",
         {{0, Phase::Down, kOk}, {1, Phase::Down, kOk}, {1, Phase::Up, kOk}, {0, Phase::Up, kOk}},
         {"screen heard 1", "ok"}},
        {"pages dragged, a card tapped and the pages dragged by the second finger",
         {{0, Phase::Down, kPageGap},
          {0, Phase::Move, {-60, 40}},
          {1, Phase::Down, kCard},
          {1, Phase::Move, {-400, 150}},
          {1, Phase::Up, {-400, 150}},
          {0, Phase::Up, {-60, 40}}},
         {"screen heard 1"}},
        {"a cancelled press leaves the next finger free",
         {{0, Phase::Down, kPlay}, {0, Phase::Cancel, kPlay}, {1, Phase::Down, kQuit}, {1, Phase::Up, kQuit}},
         {"quit"}},
    };
    // The sequences share one scene, so each has to end with page 0 in view and no touch held, or
    // the next would start from a wrong state.
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        journal_.clear();
        // In the page sequence finger 0 drags 100 to the left, under half of 480, so the pages
        // fall back. Finger 1 travels 640 to the left, which would turn the page if its moves
        // counted.
        for (const Step& step : sequence.steps) {
            switch (step.phase) {
                case Phase::Down: driver_.touchDown(step.at, step.finger); break;
                case Phase::Move: driver_.touchMove(step.at, step.finger); break;
                case Phase::Up: driver_.touchUp(step.at, step.finger); break;
                case Phase::Cancel: driver_.touchCancel(step.at, step.finger); break;
            }
        }
        // A page turn is reported only after the snap, so a wrong one would be missed if the
        // journal were read at once.
        driver_.advanceSeconds(ui::PageView::kSnapSeconds);
        EXPECT_EQ(journal_, sequence.expected);
        EXPECT_EQ(pages_->getCurrentPageIndex(), 0);
        // A touch still registered as pressing here would block the first finger of the next
        // sequence.
        EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getPressingTouch(), nullptr);
    }
}

}  // namespace
}  // namespace engine
