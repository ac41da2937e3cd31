// The page's program: the desktop program's start, then the game in the page's canvas, run by
// the page's animation frames. At rest (nothing moves) the animation frames stop, and the frames
// the director still wants (a timer due, time for its per-frame callbacks) run from a browser
// timer instead: asking for an animation frame keeps the browser's compositor busy for several.
// An SDL event (input, work handed over) brings the animation frames back at once.
#include <emscripten.h>

#include <cmath>
#include <cstdint>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopBackend.h"
#include "app/desktop/ProgramStart.h"
#include "engine/scene/Director.h"

namespace {

struct PageLoop {
    DesktopApp* application = nullptr;
    bool mayRest = true;
    bool resting = false;
    bool ended = false;
    uintptr_t rest = 0;  // counts rests, so that the timer of a rest ended early does nothing
};
PageLoop pageLoop;

void runPageFrame();

void endRest() {
    if (!pageLoop.resting || pageLoop.ended) return;
    pageLoop.resting = false;
    ++pageLoop.rest;
    emscripten_resume_main_loop();
}

void restTimer(void* restNumber) {
    if (pageLoop.resting && reinterpret_cast<uintptr_t>(restNumber) == pageLoop.rest) runPageFrame();
}

void runPageFrame() {
    if (!pageLoop.application->step()) {
        pageLoop.ended = true;
        emscripten_cancel_main_loop();
        return;
    }
    const double rest = engine::Director::getInstance()->getRestWait();
    if (!pageLoop.mayRest || rest <= 0) {
        endRest();
        return;
    }
    if (!pageLoop.resting) emscripten_pause_main_loop();
    pageLoop.resting = true;
    emscripten_async_call(restTimer, reinterpret_cast<void*>(++pageLoop.rest), static_cast<int>(std::ceil(rest * 1000)));
}

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions options;
    engine::SdlBackendOptions backendOptions;
    if (const std::optional<int> code = startProgram(argc, argv, options, backendOptions)) return *code;
    // main hands the animation frames the application's step and returns; what it made lives as
    // long as the page.
    auto* backend = new engine::SdlBackend(backendOptions);
    auto* desktop = new DesktopBackend(*backend, options.autoplay);
    pageLoop.application = new DesktopApp(options.startScreen);
    // The autoplayer's touches come with the frames, not as SDL events.
    pageLoop.mayRest = !options.autoplay;
    if (!pageLoop.application->launch(*desktop)) return 1;
    backend->setEventListener(endRest);
    emscripten_set_main_loop(runPageFrame, 0, false);
    return 0;
}
