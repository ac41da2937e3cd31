// The desktop program's stand-in application: it sets the view up as the game does and runs
// the demo scene.
#pragma once
#include "engine/platform/Application.h"

class DemoApp : public engine::Application {
public:
    // The view (480 x 800 design units, exact fit, content scale 1.5, 60 frames per second), then the demo scene.
    bool applicationDidFinishLaunching() override;
};
