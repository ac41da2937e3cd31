// The backend the desktop program runs the game on: the SDL backend with two additions.
// With no window shown (offscreen), the clock steps by exactly the frame interval each frame and frames follow each
// other without waiting, so that a run of N frames shows the same moment of the game on every
// machine, as fast as it can draw. With autoplay, the autoplayer's touches join the input, one
// event a frame.
#pragma once
#include <deque>
#include <optional>

#include "engine/platform/Backend.h"
#include "launch/Autoplayer.h"

namespace engine {
class SdlBackend;
}

class DesktopBackend : public engine::Backend {
public:
    // Runs on `sdl`; `autoplay` adds the autoplayer's touches.
    DesktopBackend(engine::SdlBackend& sdl, bool autoplay);

    // The SDL backend's.
    bool open(const std::string& title, engine::Size designSize) override;
    // The SDL backend's input, then the next event of the autoplayer's gesture, if any.
    void pollInput(std::vector<engine::InputEvent>& out) override;
    // Offscreen, the frame intervals stepped so far; otherwise the SDL backend's clock.
    double now() override;
    // Offscreen, steps the clock by `interval` at once; otherwise waits as the SDL backend does.
    void waitForNextFrame(double frameStart, double interval) override;
    // Offscreen or with autoplay, as waitForNextFrame (the autoplayer feeds input every frame);
    // otherwise the SDL backend's wait for input.
    void waitAtRest(double frameStart, double interval, double timeout) override;
    // Offscreen, as waitForNextFrame.
    bool waitForNextFrameOrWake(double frameStart, double interval) override;
    // The SDL backend's.
    void wake() override;
    // The SDL backend's; logs "desktop: home screen shown" when the home screen is first drawn.
    void drawFrame(std::span<const engine::DrawCommand> commands) override;
    // The SDL backend's.
    void setContentScale(float pixelsPerUnit) override;
    // The SDL backend's.
    void uploadTexture(const engine::Texture2D& texture) override;
    // The SDL backend's.
    void releaseTexture(const engine::Texture2D& texture) override;
    // The SDL backend's.
    engine::AudioDevice& audio() override;
    // The SDL backend's.
    void showMessageBox(const std::string& title, const std::string& message) override;
    // The SDL backend's.
    bool openUrl(const std::string& url) override;
    // The SDL backend's.
    engine::ShareOutcome shareUrl(const std::string& url) override;

private:
    engine::SdlBackend& sdl_;
    double clock_ = 0;
    std::optional<Autoplayer> autoplayer_;
    std::deque<engine::InputEvent> gesture_;
    bool homeShown_ = false;
};
