// A window whose shape the player chose shows the whole design area in its 3:5 shape: scaled
// evenly, centred, the rest in the border colour; clicks and fingers map back through the same
// placement, and a resized window is placed afresh.
#include <SDL.h>

#include <cmath>
#include <string>

#include "tests/engine/sdl/SdlFixture.h"

namespace engine::testing {
namespace {

struct ShapeCase {
    int width, height;
    // Where the design area lands, in window pixels.
    int left, top, areaWidth, areaHeight;
};

class ShapeTest : public SdlFixture, public ::testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override {}

    InputEvent clickAt(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.windowID = SDL_GetWindowID(backend().window());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_PRESSED;
        event.button.x = x;
        event.button.y = y;
        EXPECT_EQ(SDL_PushEvent(&event), 1);
        event.type = SDL_MOUSEBUTTONUP;
        event.button.state = SDL_RELEASED;
        EXPECT_EQ(SDL_PushEvent(&event), 1);
        std::vector<InputEvent> events = drainInput();
        EXPECT_EQ(events.size(), 2u);
        return events.empty() ? InputEvent{} : events.front();
    }

    // The first and last columns and rows of `frame` that are not the border colour.
    static Rect drawnArea(const Image& frame) {
        int minX = frame.width, minY = frame.height, maxX = -1, maxY = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (pixelAt(frame, x, y) != kBorder) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        return Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
    }
};

TEST_P(ShapeTest, DesignAreaKeepsItsShapeCentredOnTheBorderColour) {
    const ShapeCase c = GetParam();
    openBackend(c.width, c.height, true);
    // The design area in red, and a green quad that reaches past its left edge into the border.
    Image frame = drawAndRead({quad(Rect(0, 0, 480, 800), kRed), quad(Rect(-200, 300, 240, 200), kGreen)});
    ASSERT_EQ(frame.width, c.width);
    ASSERT_EQ(frame.height, c.height);

    const Rect area = drawnArea(frame);
    EXPECT_EQ(area.origin.x, c.left);
    EXPECT_EQ(area.origin.y, c.top);
    EXPECT_EQ(area.size.width, c.areaWidth);
    EXPECT_EQ(area.size.height, c.areaHeight);
    EXPECT_NEAR(area.size.width / area.size.height, 480.0 / 800.0, 0.01) << "the 3:5 shape is kept";
    EXPECT_TRUE(near(pixelAt(frame, c.left + 2, c.top + 2), kRed));
    EXPECT_TRUE(near(pixelAt(frame, c.left + c.areaWidth - 3, c.top + c.areaHeight - 3), kRed));
    // The green quad shows inside the area only: the border beside it keeps its colour.
    EXPECT_TRUE(near(pixelAt(frame, c.left + 2, c.top + c.areaHeight / 2), kGreen));
    if (c.left > 0) {
        EXPECT_TRUE(near(pixelAt(frame, c.left - 2, c.top + c.areaHeight / 2), kBorder, 0));
    }
}

TEST_P(ShapeTest, ClicksMapThroughThePlacement) {
    const ShapeCase c = GetParam();
    openBackend(c.width, c.height, true);
    drawAndRead({});
    const InputEvent centre = clickAt(c.width / 2, c.height / 2);
    EXPECT_NEAR(centre.location.x, 240, 2);
    EXPECT_NEAR(centre.location.y, 400, 2);
    const InputEvent topLeft = clickAt(c.left, c.top);
    EXPECT_NEAR(topLeft.location.x, 0, 0.01);
    EXPECT_NEAR(topLeft.location.y, 800, 0.01);
    // A quarter of the area in from its bottom-right corner.
    const InputEvent inner = clickAt(c.left + c.areaWidth * 3 / 4, c.top + c.areaHeight * 3 / 4);
    EXPECT_NEAR(inner.location.x, 360, 2);
    EXPECT_NEAR(inner.location.y, 200, 2);
}

INSTANTIATE_TEST_SUITE_P(Windows, ShapeTest,
                         ::testing::Values(ShapeCase{1000, 500, 350, 0, 300, 500},
                                           ShapeCase{600, 1200, 0, 100, 600, 1000},
                                           ShapeCase{480, 800, 0, 0, 480, 800},
                                           ShapeCase{1366, 768, 452, 0, 460, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

class ShapeChangeTest : public SdlFixture {
protected:
    void SetUp() override { openBackend(480, 800, true); }
};

TEST_F(ShapeChangeTest, ResizedWindowIsPlacedAfresh) {
    drawAndRead({quad(Rect(0, 0, 480, 800), kRed)});
    SDL_SetWindowSize(backend().window(), 800, 400);
    drainInput();
    const Image frame = drawAndRead({quad(Rect(0, 0, 480, 800), kRed)});
    ASSERT_EQ(frame.width, 800);
    EXPECT_TRUE(near(pixelAt(frame, 5, 200), kBorder, 0));
    EXPECT_TRUE(near(pixelAt(frame, 400, 200), kRed));
    EXPECT_TRUE(near(pixelAt(frame, 795, 200), kBorder, 0));
    EXPECT_TRUE(near(pixelAt(frame, 281, 200), kRed)) << "the area starts at (800 - 240) / 2";
    EXPECT_TRUE(near(pixelAt(frame, 278, 200), kBorder, 0));
}

TEST_F(ShapeChangeTest, FingersMapThroughThePlacement) {
    SDL_SetWindowSize(backend().window(), 1000, 500);
    drainInput();
    SDL_Event event{};
    event.type = SDL_FINGERDOWN;
    event.tfinger.touchId = 7;
    event.tfinger.fingerId = 1;
    event.tfinger.x = 0.5f;
    event.tfinger.y = 0.5f;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.tfinger.x = 0.35f;  // the area's left edge: 350 of 1000 pixels
    event.tfinger.y = 0.0f;
    event.tfinger.fingerId = 2;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    const std::vector<InputEvent> events = drainInput();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NEAR(events[0].location.x, 240, 0.01);
    EXPECT_NEAR(events[0].location.y, 400, 0.01);
    EXPECT_NEAR(events[1].location.x, 0, 0.01);
    EXPECT_NEAR(events[1].location.y, 800, 0.01);
}

}  // namespace
}  // namespace engine::testing
