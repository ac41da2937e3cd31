// Drives the engine headless for tests and tools: frames at exactly 60 per second,
// scripted touches and keys, and what the game logged, played and showed.
#pragma once
#include "engine/base/Log.h"
#include "engine/headless/HeadlessBackend.h"

namespace engine {

class Scene;

class TestDriver {
public:
    // Sets up a fresh director on a headless backend: `designArea` in design units, exact fit,
    // content scale factor 1.5, 60 frames per second. The engine log is captured for reading.
    // Background work runs at once as it is posted (BackgroundWork::setRunsAtOnce).
    explicit TestDriver(Size designArea);
    // Ends the running scene and drops the director.
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // Runs `scene` (first scene) or replaces the running one, then runs one frame.
    void runScene(Scene* scene);
    // Runs `frames` frames of 1/60 s each.
    void advanceFrames(int frames);
    // Runs as many frames as `seconds` takes at 60 frames per second (rounded up).
    void advanceSeconds(double seconds);

    // Touch input at design coordinates; each call queues the event and runs one frame.
    void touchDown(Vec2 location, int touchId = 0);
    void touchMove(Vec2 location, int touchId = 0);
    void touchUp(Vec2 location, int touchId = 0);
    void touchCancel(Vec2 location, int touchId = 0);
    // Down and up at one point, one frame each.
    void tap(Vec2 location, int touchId = 0);
    // Queues an event for the next frame without running it.
    void queue(const InputEvent& event) { backend_.pushInput(event); }
    // Presses and releases the back key (one frame).
    void pressBack();

    HeadlessBackend& backend() { return backend_; }
    RecordingAudioDevice& audio() { return backend_.recordedAudio(); }
    const std::vector<Alert>& alerts() const { return backend_.alerts(); }
    // Lines logged since the driver was made.
    const LogCapture& log() const { return log_; }
    LogCapture& log() { return log_; }

private:
    void sendTouch(InputEvent::Type type, Vec2 location, int touchId);

    HeadlessBackend backend_;
    LogCapture log_;
};

}  // namespace engine
