// The page's program: the desktop program's start, then the game in the page's canvas, run by
// the page's animation frames.
#include <emscripten.h>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopBackend.h"
#include "app/desktop/ProgramStart.h"

int main(int argc, char** argv) {
    DesktopOptions options;
    engine::SdlBackendOptions backendOptions;
    if (const std::optional<int> code = startProgram(argc, argv, options, backendOptions)) return *code;
    // main hands the animation frames the application's step and returns; what it made lives as
    // long as the page.
    auto* backend = new engine::SdlBackend(backendOptions);
    auto* desktop = new DesktopBackend(*backend, options.autoplay);
    auto* application = new DesktopApp(options.startScreen);
    if (!application->launch(*desktop)) return 1;
    emscripten_set_main_loop_arg(
        [](void* running) {
            if (!static_cast<DesktopApp*>(running)->step()) emscripten_cancel_main_loop();
        },
        application, 0, false);
    return 0;
}
