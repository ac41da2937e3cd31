// The application object of the game: the engine calls its launch and lifecycle hooks.
#pragma once
#include "engine/platform/Application.h"

class GameApp : public engine::Application {
public:
    // Sets the view up, the atlas key and the host's advertising, creates the shared context and
    // runs the loading screen.
    bool applicationDidFinishLaunching() override;
    // Sets the atlas key and starts decoding the atlases on a thread of their own, for a start-up
    // that has other work to do before its launch (opening the window).
    static void decodeAtlasesAhead();
    // Stops the frame loop, and nothing else.
    void applicationDidEnterBackground() override;
    // Starts the frame loop again, and nothing else.
    void applicationWillEnterForeground() override;
    // Asks for 8 bits per colour channel and alpha, 24 of depth and 8 of stencil.
    void initGLContextAttrs() override;
};
