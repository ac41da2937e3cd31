// SDL events pushed into the queue come out as the engine's input: touches in design units,
// the back keys, background and foreground, quit; and the director acts on them.
#include <cstdio>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "tests/engine/sdl/SdlFixture.h"

namespace engine::testing {
namespace {

// One event as a short text: "began 0 (120, 600)", "released key 6", "background".
std::string describe(const InputEvent& event) {
    using Type = InputEvent::Type;
    // Large enough for the longest phase with an id and two %g numbers. %g drops trailing zeros,
    // so 600.0f prints as "600" and the expected texts can be written with whole numbers.
    char text[96];
    auto touch = [&](const char* phase) {
        std::snprintf(text, sizeof text, "%s %d (%g, %g)", phase, event.touchId, event.location.x, event.location.y);
        return std::string(text);
    };
    switch (event.type) {
        case Type::TouchBegan: return touch("began");
        case Type::TouchMoved: return touch("moved");
        case Type::TouchEnded: return touch("ended");
        case Type::TouchCancelled: return touch("cancelled");
        case Type::KeyPressed: return "pressed key " + std::to_string(static_cast<int>(event.key));
        case Type::KeyReleased: return "released key " + std::to_string(static_cast<int>(event.key));
        case Type::Quit: return "quit";
        case Type::EnterBackground: return "background";
        case Type::EnterForeground: return "foreground";
    }
    // Reached just for a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a new Type here.
    return "?";
}

// Puts hand-made SDL events into the real SDL queue and reads them back through the backend's
// pollInput, so the tests cover the whole way from queue to InputEvent. The helpers take SDL's own
// units: window pixels for the mouse and fractions for fingers, both with y downwards.
class SdlInputTest : public SdlFixture {
protected:
    // Draining empties the queue, so the texts cover what was pushed since the last drain, in
    // order.
    std::vector<std::string> described() {
        std::vector<std::string> texts;
        for (const InputEvent& event : drainInput()) texts.push_back(describe(event));
        return texts;
    }

    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. It copies the event, so the parameter may go away. A failed ASSERT leaves
    // this function but not the test that called it.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(backend().window());
        event.button.which = which;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        push(event);
    }

    // The button mask in motion.state stays zero, so a motion counts as a drag just because of the
    // button events pushed before it.
    void mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(backend().window());
        event.motion.which = which;
        event.motion.x = x;
        event.motion.y = y;
        push(event);
    }

    // x and y are fractions from 0 to 1, y from the top. The default device is an arbitrary touch
    // device; SDL_MOUSE_TOUCHID marks a touch that SDL made from the mouse.
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = device;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        push(event);
    }

    void key(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(backend().window());
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        push(event);
    }

    // This pushes the notice alone: the window itself is not minimised or restored, and data1 and
    // data2 stay zero.
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(backend().window());
        event.window.event = id;
        push(event);
    }

    void plain(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        push(event);
    }
};

// The window is 480 x 800, so one pixel is one design unit and y turns into 800 - y: 200 gives
// 600. The touch spans both buttons: the right button going down and the left one going up give no
// event, and the touch ends with the last button at (140, 800 - 220).
TEST_F(SdlInputTest, MouseIsTouchZeroFromFirstButtonDownToLastButtonUp) {
    mouseMotion(10, 10);  // hovering is no touch
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 200);
    mouseMotion(130, 210);
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 130, 210);
    mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 210);
    mouseMotion(140, 220);
    mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 140, 220);
    mouseMotion(150, 230);
    mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 150, 230);  // a stray release
    EXPECT_EQ(described(), (std::vector<std::string>{"began 0 (120, 600)", "moved 0 (130, 590)", "moved 0 (140, 580)",
                                                     "ended 0 (140, 580)"}));
}

struct MappingCase {
    int windowWidth, windowHeight;
    int x, y;         // window pixel
    Vec2 expected;    // design units
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the fixture's.
class MouseMappingTest : public SdlInputTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(MouseMappingTest, WindowPixelsMapToDesignUnitsWithYUpwards) {
    const MappingCase c = GetParam();
    SDL_SetWindowSize(backend().window(), c.windowWidth, c.windowHeight);
    // Clears whatever the resize put in the queue, so the size check below counts the click alone.
    drainInput();
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y);
    std::vector<InputEvent> events = drainInput();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0].location.x, c.expected.x);
    EXPECT_FLOAT_EQ(events[0].location.y, c.expected.y);
}

// Design x is x * 480 / width and design y is 800 - y * 800 / height. For 960 x 400, pixel (480,
// 100) gives 480 * 480 / 960 = 240 and 800 - 100 * 2 = 600. The second case clicks one past the
// last pixel, which maps to the very edge of the design area.
INSTANTIATE_TEST_SUITE_P(Windows, MouseMappingTest,
                         ::testing::Values(MappingCase{480, 800, 0, 0, {0, 800}},
                                           MappingCase{480, 800, 480, 800, {480, 0}},
                                           MappingCase{960, 400, 480, 100, {240, 600}},
                                           MappingCase{240, 1000, 60, 750, {120, 200}},
                                           MappingCase{600, 600, 300, 150, {240, 600}}),
                         [](const auto& info) {
                             const MappingCase& c = info.param;
                             return std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) + "_at_" +
                                    std::to_string(c.x) + "_" + std::to_string(c.y);
                         });

// SDL can make mouse events from touches and touches from the mouse. If both were passed on, one
// press would arrive as two touches, so the copy is dropped in either direction.
TEST_F(SdlInputTest, MouseEventsMadeUpFromTouchesAreDropped) {
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 200, SDL_TOUCH_MOUSEID);
    mouseMotion(130, 210, SDL_TOUCH_MOUSEID);
    mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 210, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    EXPECT_TRUE(described().empty());
}

// A finger at (fx, fy) lands at (fx * 480, (1 - fy) * 800): (0.25, 0.75) gives (120, 200). SDL's
// finger ids are arbitrary, so they are exchanged for small ones from 1 up, with 0 left to the
// mouse. Once 1001 lifts, id 1 is free and goes to 1003 while 1002 keeps 2. A motion of an unknown
// finger gives nothing.
TEST_F(SdlInputTest, FingersAreTouchesOneAndUpAtTheirFractionOfTheDesignArea) {
    finger(SDL_FINGERDOWN, 1001, 0.25f, 0.75f);
    finger(SDL_FINGERDOWN, 1002, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 1001, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 1001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 1003, 1.0f, 0.0f);  // takes the lowest free id again
    finger(SDL_FINGERMOTION, 4242, 0.1f, 0.1f);  // never went down
    finger(SDL_FINGERUP, 1002, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 1003, 1.0f, 0.0f);
    EXPECT_EQ(described(),
              (std::vector<std::string>{"began 1 (120, 200)", "began 2 (240, 400)", "moved 1 (120, 400)",
                                        "ended 1 (120, 400)", "began 1 (480, 800)", "ended 2 (240, 600)",
                                        "ended 1 (480, 800)"}));
}

struct KeyCase {
    SDL_Scancode scancode;
    KeyCode expected;  // NONE: the key is not passed on
};

class KeyMappingTest : public SdlInputTest, public ::testing::WithParamInterface<KeyCase> {};

// Three events go in and at most two come out: the repeat made by holding a key down is dropped.
// For a key with no engine code the expected list stays empty, so neither its press nor its
// release may appear.
TEST_P(KeyMappingTest, KeysArePressedAndReleasedOnceWithTheEngineCode) {
    const KeyCase c = GetParam();
    key(SDL_KEYDOWN, c.scancode);
    key(SDL_KEYDOWN, c.scancode, true);
    key(SDL_KEYUP, c.scancode);
    std::vector<std::string> expected;
    if (c.expected != KeyCode::NONE) {
        expected = {"pressed key " + std::to_string(static_cast<int>(c.expected)),
                    "released key " + std::to_string(static_cast<int>(c.expected))};
    }
    EXPECT_EQ(described(), expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMappingTest,
                         ::testing::Values(KeyCase{SDL_SCANCODE_ESCAPE, KeyCode::BACK},
                                           KeyCase{SDL_SCANCODE_BACKSPACE, KeyCode::BACK},
                                           KeyCase{SDL_SCANCODE_AC_BACK, KeyCode::BACK},
                                           KeyCase{SDL_SCANCODE_RETURN, KeyCode::ENTER},
                                           KeyCase{SDL_SCANCODE_SPACE, KeyCode::SPACE},
                                           KeyCase{SDL_SCANCODE_A, KeyCode::NONE},
                                           KeyCase{SDL_SCANCODE_DELETE, KeyCode::NONE}),
                         [](const auto& info) {
                             std::string name = SDL_GetScancodeName(info.param.scancode);
                             // Test names may hold only letters, digits and underscores, so "AC
                             // Back" becomes "ACBack". The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                             return name;
                         });

// Pins the number itself: the mapping test builds its expected text from KeyCode and would still
// pass if the enumerator's value changed. The release comes without a press before it and is
// passed on all the same.
TEST_F(SdlInputTest, BackKeyCodeIsSix) {
    key(SDL_KEYUP, SDL_SCANCODE_AC_BACK);
    std::vector<InputEvent> events = drainInput();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(static_cast<int>(events[0].key), 6);
}

// Nine events give six changes, because the backend reports a change of state and not each notice.
// Window and application events act on the same state, so either kind can end what the other
// began. Maximising counts as being shown again, and losing the focus alone does not count as
// leaving.
TEST_F(SdlInputTest, MinimisingAndLeavingTheForegroundAreEachOneChange) {
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    plain(SDL_APP_WILLENTERBACKGROUND);  // the same change, heard twice
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);  // restoring a shown window changes nothing
    plain(SDL_APP_WILLENTERBACKGROUND);
    plain(SDL_APP_DIDENTERFOREGROUND);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(described(), (std::vector<std::string>{"background", "foreground", "background", "foreground",
                                                     "background", "foreground"}));
}

TEST_F(SdlInputTest, QuitEventAsksToQuit) {
    plain(SDL_QUIT);
    EXPECT_EQ(described(), (std::vector<std::string>{"quit"}));
}

// Adds a view and a running scene, so that pushed events are polled by Director::mainLoop and
// reach the scene instead of being drained by the test.
class SdlDirectorInputTest : public SdlInputTest {
protected:
    void SetUp() override {
        SdlInputTest::SetUp();
        director_ = Director::getInstance();
        director_->setBackend(&backend());
        GLView* view = GLView::create("Sdl Test");
        // The same 480 x 800 area that the backend was opened with, so the view and the backend
        // agree on design units.
        view->setDesignResolutionSize(480, 800, ResolutionPolicy::EXACT_FIT);
        director_->setOpenGLView(view);
        scene_ = Scene::create();
        director_->runWithScene(scene_);
    }

    Director* director_ = nullptr;
    Scene* scene_ = nullptr;
};

// The paused loop has to keep polling input, or it would miss the restoring event. That event
// takes effect within the mainLoop call that polls it, which is why one call is enough to reach
// before + 1.
TEST_F(SdlDirectorInputTest, MinimisedWindowStopsTheFrameLoopUntilRestored) {
    director_->mainLoop();
    const uint64_t before = director_->getTotalFrames();
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    director_->mainLoop();
    director_->mainLoop();
    EXPECT_TRUE(director_->isAnimationStopped());
    EXPECT_EQ(director_->getTotalFrames(), before);

    windowEvent(SDL_WINDOWEVENT_RESTORED);
    director_->mainLoop();
    EXPECT_FALSE(director_->isAnimationStopped());
    EXPECT_EQ(director_->getTotalFrames(), before + 1);
}

TEST_F(SdlDirectorInputTest, ClickReachesTouchListenersInDesignUnits) {
    std::vector<std::string> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        seen.push_back(describe({InputEvent::Type::TouchBegan, touch->getId(), touch->getLocation()}));
        // Returning true claims the touch, so that its end is reported to this listener too.
        return true;
    };
    listener->onTouchEnded = [&](Touch* touch, Event*) {
        seen.push_back(describe({InputEvent::Type::TouchEnded, touch->getId(), touch->getLocation()}));
    };
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);
    SDL_SetWindowSize(backend().window(), 960, 1600);
    drainInput();
    // The window is twice the design size on both axes: 66 / 2 = 33 and 800 - 368 / 2 = 616. The
    // press and the release wait in the queue together and are both delivered, in order, by the
    // one mainLoop call.
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 66, 368);
    mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 204, 368);
    director_->mainLoop();
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 (33, 616)", "ended 0 (102, 616)"}));
}

}  // namespace
}  // namespace engine::testing
