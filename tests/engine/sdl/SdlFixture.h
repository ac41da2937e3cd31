// An offscreen SDL backend on the software renderer, and helpers to build quads and read pixels.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/sdl/SdlBackend.h"

namespace engine::testing {

// An upright quad over `rect` (design units) in one colour, untextured unless `texture` is given.
inline DrawCommand quad(const Rect& rect, Color4B color, BlendMode blend = BlendMode::Alpha,
                        const Texture2D* texture = nullptr) {
    DrawCommand command;
    command.texture = texture;
    command.blend = blend;
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()}, {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()}, {rect.getMaxX(), rect.getMaxY()}};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) command.corners[i] = {corners[i], us[i], vs[i], color};
    return command;
}

// The colour of pixel (x, y) of a frame, y counted from the top row.
inline Color4B pixelAt(const Image& frame, int x, int y) {
    const uint8_t* p = frame.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// True when every channel of `actual` is within `tolerance` of `expected`.
inline ::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << +actual.r << ", " << +actual.g << ", " << +actual.b << ", "
                                         << +actual.a << ") is not near (" << +expected.r << ", " << +expected.g
                                         << ", " << +expected.b << ", " << +expected.a << ")";
}

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBorder{20, 34, 78, 255};

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

class SdlFixture : public ::testing::Test {
protected:
    void SetUp() override { openBackend(480, 800); }

    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::current().drain();
        backend_.reset();
    }

    // (Re)opens the backend with a window of the given size, the design area stretched over it or,
    // with `keepShape`, fitted into it on a `kBorder` ground; the window's own start-up events are dropped.
    void openBackend(int width, int height, bool keepShape = false) {
        if (Director* director = Director::peekInstance()) director->setBackend(nullptr);
        backend_.reset();
        SdlBackendOptions options;
        options.offscreen = true;
        options.keepLastFrame = true;
        options.windowWidth = width;
        options.windowHeight = height;
        options.keepShape = keepShape;
        options.borderColour = kBorder;
        backend_.emplace(options);
        ASSERT_TRUE(backend_->open("Sdl Test", Size(480, 800)));
        // Textures reach the backend through the director's.
        Director::getInstance()->setBackend(&*backend_);
        drainInput();
    }

    // The input that is waiting, in design units.
    std::vector<InputEvent> drainInput() {
        std::vector<InputEvent> events;
        backend_->pollInput(events);
        return events;
    }

    // Draws `commands` as one frame and returns its pixels.
    Image drawAndRead(std::vector<DrawCommand> commands) {
        backend_->drawFrame(commands);
        return backend_->readFrame();
    }

    SdlBackend& backend() { return *backend_; }

    std::optional<SdlBackend> backend_;
};

}  // namespace engine::testing
