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
    // Launches, then runs frames at the director's frame interval until the director is
    // asked to end or `maxFrames` frames ran (0: no limit). Returns the process exit code.
    int run(Backend& backend, uint64_t maxFrames = 0);

protected:
    Application();
};

}  // namespace engine
