// The director owns the frame loop and the engine's services, and runs one scene at a time.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/platform/Backend.h"

namespace engine {

class ActionManager;
class Backend;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    // The director, made on first use.
    static Director* getInstance();
    // The director if one exists, without making one.
    static Director* peekInstance();
    // Ends the running scene and drops every service (tests start each case afresh).
    static void destroyInstance();

    // --- Platform -------------------------------------------------------------------------
    // Sets the backend that draws and feeds input; the next frame is drawn whatever it shows.
    void setBackend(Backend* backend);
    Backend* getBackend() const { return backend_; }
    // Sets the view that gives the design resolution (retained).
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_.get(); }

    // --- View settings --------------------------------------------------------------------
    // The window size in design units (the design resolution of the view).
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    // Texture pixels per design unit; the backend hears of it too.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool shown) { displayStats_ = shown; }
    bool isDisplayStats() const { return displayStats_; }

    // --- Scenes ---------------------------------------------------------------------------
    // Makes `scene` the first running scene.
    void runWithScene(Scene* scene);
    // Replaces the running scene without transition. The swap happens once the current phase
    // of the frame (input, timers or queued work) is over; the old scene leaves the stage then
    // and is released.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // True while a scene waits to replace the running one (it does at the start of the next frame).
    bool hasPendingScene() const { return nextScene_.get() != nullptr; }
    // Asks the frame loop to end after the current frame.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }
    // Stops (background) and restarts (foreground) the frame loop: no frames, no timers while stopped.
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return animationStopped_; }

    // --- One frame ------------------------------------------------------------------------
    // Runs one frame, in this order: input and its dispatch to touch and key listeners;
    // actions, then timers and per-frame updates; work handed back from other threads; drawing;
    // release of the objects autoreleased during the frame.
    void mainLoop();
    // Between frames: runs the work handed back from other threads so far (nothing while stopped).
    void runWorkFromOtherThreads();
    // Frames run so far.
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Frames handed to the backend so far: a frame whose quads equal the last ones handed over is
    // not drawn again (the window still shows it).
    uint64_t getFramesPresented() const { return framesPresented_; }
    // Runs `work` once, right after the next frame is handed to the backend, in the same turn of
    // the loop: work that must follow a shown frame (loading behind a splash) starts before the
    // wait for the next frame instead of after it.
    void runAfterNextPresent(std::function<void()> work);
    // While a frame runs: its number, counted from 1; between frames: 0.
    uint64_t getFrameInProgress() const { return frameInProgress_; }
    // The time the current frame advances the game by: the real frame time, capped at 1/30 s
    // (after a wait at rest, at 1/30 s more than the wait offered).
    float getDeltaTime() const { return deltaTime_; }
    // Seconds the frame loop may wait for input before the next frame, as of the last frame:
    // 0 while anything moves, changes or waits to run; once the screen has been still for half
    // a second, until the next timer is due and at most 1/4 s, so that per-frame callbacks run
    // four times a second with the real time passed. Stopped, 1/4 s.
    double getRestWait() const { return restWait_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    Renderer* getRenderer() const { return renderer_.get(); }

private:
    Director();
    ~Director();

    void processInput();
    void swapPendingScene();
    void drawScene();
    bool isSameAsPresented(const std::vector<DrawCommand>& commands) const;
    void rememberPresented(const std::vector<DrawCommand>& commands);
    double computeRestWait() const;

    Backend* backend_ = nullptr;
    RefPtr<GLView> view_;
    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool endRequested_ = false;
    bool animationStopped_ = false;

    double lastFrameTime_ = -1;
    float deltaTime_ = 0;
    uint64_t totalFrames_ = 0;
    uint64_t frameInProgress_ = 0;
    uint64_t framesPresented_ = 0;
    uint64_t stillFrames_ = 0;  // frames run since one was last handed to the backend
    double restWait_ = 0;
    // The quads last handed to the backend, with their textures' ids (a texture's address may be
    // reused by a new one; its id never is). Empty after a change of backend or a restart.
    std::vector<DrawCommand> presented_;
    std::vector<uint64_t> presentedTextureIds_;
    bool presentedValid_ = false;
    std::vector<std::function<void()>> afterPresent_;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<Renderer> renderer_;

    std::vector<InputEvent> input_;
    std::vector<RefPtr<Touch>> touches_;
};

}  // namespace engine
