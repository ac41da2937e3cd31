/*
 * Wraps an SDL backend and passes most calls straight to it, stepping in only for input, time and
 * the first drawing of the home screen. The frame waits and the clock belong together: offscreen,
 * time moves only when a wait adds its interval, so a loop that never waits would see it stand
 * still. Autoplay touches queue up here and leave through the same input list as real ones.
 */
#include "app/desktop/DesktopBackend.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlBackend.h"
#include "screens/MainScene.h"

// Keeps only a reference, so `sdl` must outlive this object.
DesktopBackend::DesktopBackend(engine::SdlBackend& sdl, bool autoplay) : sdl_(sdl) {
    if (autoplay) autoplayer_.emplace();
}

bool DesktopBackend::open(const std::string& title, engine::Size designSize) { return sdl_.open(title, designSize); }

void DesktopBackend::pollInput(std::vector<engine::InputEvent>& out) {
    sdl_.pollInput(out);
    if (!autoplayer_) return;
    // A new gesture is asked for only once the last one has drained: one of three events takes
    // three polls, and the scene is looked at again on the fourth.
    if (gesture_.empty()) {
        engine::Director* director = engine::Director::getInstance();
        for (const engine::InputEvent& event : autoplayer_->nextGesture(director->getRunningScene(), director->getDeltaTime()))
            gesture_.push_back(event);
    }
    if (gesture_.empty()) return;
    out.push_back(gesture_.front());
    gesture_.pop_front();
}

double DesktopBackend::now() { return sdl_.isOffscreen() ? clock_ : sdl_.now(); }

void DesktopBackend::waitForNextFrame(double frameStart, double interval) {
    if (sdl_.isOffscreen())
        clock_ += interval;
    else
        sdl_.waitForNextFrame(frameStart, interval);
}

void DesktopBackend::waitAtRest(double frameStart, double interval, double timeout) {
    if (sdl_.isOffscreen() || autoplayer_)
        waitForNextFrame(frameStart, interval);
    else
        sdl_.waitAtRest(frameStart, interval, timeout);
}

// Offscreen the result is always false, since the stepped wait cannot be cut short by a wake.
bool DesktopBackend::waitForNextFrameOrWake(double frameStart, double interval) {
    if (!sdl_.isOffscreen()) return sdl_.waitForNextFrameOrWake(frameStart, interval);
    waitForNextFrame(frameStart, interval);
    return false;
}

void DesktopBackend::wake() { sdl_.wake(); }

void DesktopBackend::drawFrame(std::span<const engine::DrawCommand> commands) {
    sdl_.drawFrame(commands);
    if (homeShown_) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The home screen is looked for as the running scene's first child, so the empty check must
    // come before front().
    if (!scene || scene->getChildren().empty() || !dynamic_cast<MainScene*>(scene->getChildren().front())) return;
    // A mark for start-up measurements: the moment the home screen first reaches the window.
    homeShown_ = true;
    engine::log("desktop: home screen shown");
}

void DesktopBackend::setContentScale(float pixelsPerUnit) { sdl_.setContentScale(pixelsPerUnit); }

void DesktopBackend::uploadTexture(const engine::Texture2D& texture) { sdl_.uploadTexture(texture); }

void DesktopBackend::releaseTexture(const engine::Texture2D& texture) { sdl_.releaseTexture(texture); }

engine::AudioDevice& DesktopBackend::audio() { return sdl_.audio(); }

void DesktopBackend::showMessageBox(const std::string& title, const std::string& message) {
    sdl_.showMessageBox(title, message);
}

bool DesktopBackend::openUrl(const std::string& url) { return sdl_.openUrl(url); }

engine::ShareOutcome DesktopBackend::shareUrl(const std::string& url) { return sdl_.shareUrl(url); }
