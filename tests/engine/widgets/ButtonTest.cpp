/*
 * Drives buttons and a layout through simulated touches and checks the events they report and the
 * pictures they draw. The fixture writes three solid pictures that differ only in colour, so one
 * pixel tells which state a button shows. Touches go in through `driver_`, the button's listener
 * turns them into words in `events_`, and a test compares that list with the expected one. Because
 * `events_` is shared by the whole test, it has to be cleared before each new gesture that is
 * checked.
 */
#include "engine/widgets/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/widgets/Layout.h"
#include "tests/engine/sprites/SceneFixture.h"

namespace engine::ui {
namespace {

using test::makeSolid;

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

const char* eventName(Widget::TouchEventType type) {
    switch (type) {
        case Widget::TouchEventType::BEGAN: return "began";
        case Widget::TouchEventType::MOVED: return "moved";
        case Widget::TouchEventType::ENDED: return "ended";
        case Widget::TouchEventType::CANCELED: return "cancelled";
    }
    // Reached only by a value outside the four cases; the odd text then makes the comparison of
    // events fail.
    return "?";
}

class ButtonTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        writePicture("buy.png", makeSolid(165, 66, kRed));
        writePicture("buy_on.png", makeSolid(165, 66, kGreen));
        writePicture("buy_off.png", makeSolid(165, 66, kBlue));
    }

    // A button at (240, 400) whose events are written to `events_`.
    Button* placeButton(const std::string& pressed = "", const std::string& disabled = "") {
        // The two optional pictures go straight to `create`, so a test names only the states it
        // wants to see.
        Button* button = Button::create("buy.png", pressed, disabled);
        button->setPosition(240, 400);
        button->setTouchEnabled(true);
        // The listener writes to the fixture, so two buttons placed in one test share a single
        // event list.
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
            EXPECT_NE(dynamic_cast<Button*>(sender), nullptr);
            events_.push_back(eventName(type));
        });
        scene_->addChild(button);
        driver_.advanceFrames(1);
        return button;
    }

    // The colour of the picture the button shows (exactly one must be drawn).
    Color4B shownPicture(Button* button) {
        // Sprites among the direct children are the button's pictures; other children, such as a
        // title, are passed over.
        std::vector<DrawCommand> drawn;
        for (Node* child : button->getChildren())
            if (dynamic_cast<Sprite*>(child))
                for (const DrawCommand& c : drawnBy(child)) drawn.push_back(c);
        // An ASSERT cannot be used in a function that returns a value, so the count is only
        // expected and the empty case is handled next.
        EXPECT_EQ(drawn.size(), 1u);
        if (drawn.empty()) return {};
        // The pictures are one solid colour, so the first pixel stands for the whole; its four
        // bytes are red, green, blue and alpha.
        const uint8_t* p = drawn[0].texture->getImage().at(0, 0);
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    std::vector<std::string> events_;
};

TEST_F(ButtonTest, ReportsEveryPhaseAndEndsOnlyWhenTheTouchEndsOnIt) {
    placeButton();
    struct Gesture {
        const char* name;
        std::vector<std::pair<char, Vec2>> steps;  // d(own), m(ove), u(p), c(ancel)
        std::vector<std::string> expected;
    };
    // The button is 110 by 44 around (240, 400), so it covers x 185 to 295 and y 378 to 422: `on`
    // is inside and `off` is above it.
    const Vec2 on(250, 410), off(250, 600);
    // Where the finger lifts decides between "ended" and "cancelled", even with no move before it.
    // A touch that begins off the button reports nothing, even if it later slides onto it.
    const Gesture gestures[] = {
        {"tap", {{'d', on}, {'u', on}}, {"began", "ended"}},
        {"slide off", {{'d', on}, {'m', off}, {'u', off}}, {"began", "moved", "cancelled"}},
        {"slide off and back", {{'d', on}, {'m', off}, {'m', on}, {'u', on}}, {"began", "moved", "moved", "ended"}},
        {"end away without a move", {{'d', on}, {'u', off}}, {"began", "cancelled"}},
        {"cancelled", {{'d', on}, {'c', on}}, {"began", "cancelled"}},
        {"begins elsewhere", {{'d', off}, {'m', on}, {'u', on}}, {}},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        // One button serves the whole table, so events of the previous gesture must go first.
        events_.clear();
        for (auto [step, at] : g.steps) {
            if (step == 'd') driver_.touchDown(at);
            if (step == 'm') driver_.touchMove(at);
            if (step == 'u') driver_.touchUp(at);
            if (step == 'c') driver_.touchCancel(at);
        }
        EXPECT_EQ(events_, g.expected);
    }
}

TEST_F(ButtonTest, TakesNoTouchWhenTouchIsOffOrItIsDisabledOrHidden) {
    Button* button = placeButton();
    // The 165 by 66 picture measures 110 by 44 in scene units, 1.5 pixels to the unit.
    EXPECT_EQ(button->getContentSize(), Size(110, 44));
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    struct Case {
        const char* name;
        std::function<void(bool)> set;  // false: make the button unusable, true: undo
    };
    // Each entry works as a switch on the same button, so the loop can turn it off and then back
    // on.
    const Case cases[] = {
        {"touch off", [&](bool on) { button->setTouchEnabled(on); }},
        {"disabled", [&](bool on) { button->setEnabled(on); }},
        {"hidden", [&](bool on) { button->setVisible(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(false);
        events_.clear();
        driver_.tap(Vec2(240, 400));
        EXPECT_TRUE(events_.empty());
        // The second tap at the same point proves that the silence came from the switch and not
        // from a tap that missed. It also leaves the button usable for the next case.
        c.set(true);
        driver_.tap(Vec2(240, 400));
        EXPECT_EQ(events_, (std::vector<std::string>{"began", "ended"}));
    }
}

TEST_F(ButtonTest, ShowsThePressedPictureWhilePressedAndTheDisabledOneWhenDisabled) {
    Button* button = placeButton("buy_on.png", "buy_off.png");
    EXPECT_EQ(shownPicture(button), kRed);
    driver_.touchDown(Vec2(240, 400));
    EXPECT_EQ(shownPicture(button), kGreen);
    // y 600 is outside the button, so the normal picture must return while the finger is still
    // down.
    driver_.touchMove(Vec2(240, 600));
    EXPECT_EQ(shownPicture(button), kRed);
    driver_.touchUp(Vec2(240, 600));
    button->setEnabled(false);
    driver_.advanceFrames(1);
    EXPECT_EQ(shownPicture(button), kBlue);

    Button* plain = placeButton();
    // The new button starts on top of the first one at (240, 400); at y 200 it covers 178 to 222,
    // clear of it.
    plain->setPosition(240, 200);
    driver_.touchDown(Vec2(240, 200));
    // With no pressed picture given, the normal one has to stay while the button is held.
    EXPECT_EQ(shownPicture(plain), kRed);
    driver_.touchUp(Vec2(240, 200));
    // Cleared so that the count below covers just the failed `create`, which must return null and
    // log one line.
    driver_.log().clear();
    EXPECT_EQ(Button::create("absent.png"), nullptr);
    EXPECT_EQ(driver_.log().lines().size(), 1u);
}

TEST_F(ButtonTest, AButtonTakenOffTheStageMidPressComesBackUnpressed) {
    // This reference keeps the button alive after `removeFromParent`, when the scene no longer
    // holds it.
    RefPtr<Button> button(placeButton("buy_on.png"));
    driver_.touchDown(Vec2(240, 400));
    ASSERT_EQ(shownPicture(button.get()), kGreen);
    button->removeFromParent();
    driver_.touchUp(Vec2(240, 400));  // lifted while the button is away
    scene_->addChild(button.get());
    driver_.advanceFrames(1);
    // The lift happened while the button was off the stage, so the pressed state must not survive
    // until it is added again.
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(shownPicture(button.get()), kRed);
    events_.clear();
    driver_.tap(Vec2(240, 400));
    EXPECT_EQ(events_, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ButtonTest, TheTitleIsCentredInItsFontAndColourAndSetColorGreysPicturesAndTitle) {
    Button* button = placeButton("buy.png");
    // The title label does not exist until a title is set, so callers must be ready for null.
    EXPECT_EQ(button->getTitleRenderer(), nullptr);
    driver_.log().clear();
    button->setTitleText("Day 4+");
    button->setTitleFontSize(22);
    button->setTitleFontName(".ttf");
    button->setTitleColor(Color3B::WHITE);
    Label* title = button->getTitleRenderer();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Day 4+");
    EXPECT_EQ(title->getFontSize(), 22);
    EXPECT_EQ(title->getTextColor(), Color4B::WHITE);
    // Half of the button's 110 by 44 size, which is its centre in its own coordinates.
    EXPECT_EQ(title->getPosition(), Vec2(55, 22));
    EXPECT_GT(title->getContentSize().width, 0);
    // ".ttf" names no font file: the default face draws it, and the log says so once.
    EXPECT_EQ(driver_.log().lines().size(), 1u);
    // A label built directly with the same text and size supplies the expected measure, so no
    // glyph widths are written into the test.
    Label* reference = Label::createWithTTF("Day 4+", "", 22);
    EXPECT_EQ(title->getContentSize(), reference->getContentSize());

    button->setTitleText("Day 3");
    EXPECT_EQ(button->getTitleRenderer()->getString(), "Day 3");
    button->setColor(Color3B(100, 100, 100));
    driver_.advanceFrames(1);
    // The title is white, so a tint of 100 gives 255 * 100 / 255 = 100 in each colour channel, and
    // alpha stays 255.
    EXPECT_EQ(drawnBy(button->getTitleRenderer()).at(0).corners[0].color, Color4B(100, 100, 100, 255));
    // Corner colours carry the tint and not the picture's own pixels: buy.png is red, yet its
    // corners must be grey.
    for (Node* child : button->getChildren())
        for (const DrawCommand& c : drawnBy(child)) EXPECT_EQ(c.corners[0].color, Color4B(100, 100, 100, 255));
}

TEST_F(ButtonTest, ALayoutIsPlacedByItsCornerWithItsBackgroundCentredBelowItsChildren) {
    writePicture("bg.png", makeSolid(720, 1200, kBlue));
    Layout* layout = Layout::create();
    EXPECT_EQ(layout->getAnchorPoint(), Vec2::ZERO);
    EXPECT_FALSE(layout->isTouchEnabled());
    Button* child = Button::create("buy.png");
    layout->addChild(child);
    layout->setBackGroundImage("bg.png");
    // The size is set after the background image, so the image has to be centred again when the
    // size changes. At 1.5 pixels to the unit, 720 by 1200 pixels fill 480 by 800 exactly.
    layout->setContentSize(Size(480, 800));
    scene_->addChild(layout);
    driver_.advanceFrames(1);
    Sprite* background = layout->getBackGroundImage();
    ASSERT_NE(background, nullptr);
    auto drawn = drawnBy(background);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].corners[0].position, Vec2(0, 0));
    EXPECT_EQ(drawn[0].corners[3].position, Vec2(480, 800));
    // The frame lists commands in drawing order, so an earlier position means lying underneath.
    const auto& frame = driver_.backend().lastFrame();
    auto backgroundAt = std::find_if(frame.begin(), frame.end(), [&](const DrawCommand& c) { return c.source == background; });
    // A button draws through its sprites, so its command is found by the parent of the source. A
    // command may have no source, hence the check before it is followed.
    auto childAt = std::find_if(frame.begin(), frame.end(), [&](const DrawCommand& c) {
        return c.source && c.source->getParent() == child;
    });
    EXPECT_LT(backgroundAt, childAt);
}

}  // namespace
}  // namespace engine::ui
