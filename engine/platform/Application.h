// The application object: the engine calls its launch and lifecycle hooks.
#pragma once
#include <cstdint>

namespace engine {

class Backend;

class Application {
public:
    // The application made last (creating one registers it).
    static Application* getInstance();
    virtual ~Application();

    // Asked for before the view is made.
    virtual void initGLContextAttrs();
    // Runs once when the engine has finished launching; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground();
    virtual void applicationWillEnterForeground();

    // Hands `backend` to the director, launches and opens the surface with the view's name.
    bool launch(Backend& backend);
    // Runs one frame; false once the director has been asked to end. A browser's animation
    // frame calls it, the desktop's loop in run() does.
    bool step();
    // Stops what outlives the frames: transfers in flight are abandoned at once instead of
    // waiting out their time-outs, and the background worker ends after the piece it runs.
    void shutdown();
    // Launches, then steps at the director's frame interval until the director is asked to
    // end or `maxFrames` frames ran (0: no limit), then shuts down. Returns the process exit code.
    int run(Backend& backend, uint64_t maxFrames = 0);

protected:
    Application();
};

}  // namespace engine
