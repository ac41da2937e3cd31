// The page's program: the desktop program's start, then the game in the page's canvas, run by
// the page's animation frames. The options come from the page's address, typed by anyone: one
// that the program does not take is shown on the page in one line, and the game starts as with
// no options. A page cannot close its tab: at the end of a run the page says so and offers another.
// At rest (nothing moves) the animation frames stop, and the frames the director still wants (a
// timer due, time for its per-frame callbacks) run from a browser timer instead: asking for an
// animation frame keeps the browser's compositor busy for several. An SDL event (input, work
// handed over) brings the animation frames back at once.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>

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
        pageLoop.application->shutdown();
        EM_ASM(Module['showEnd']());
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

// The page's data folder comes first, in the first two words (pre.js), never from the visitor.
constexpr size_t kPageWords = 2;

std::optional<int> readPageOptions(int argc, char** argv, DesktopOptions& options) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    std::ostringstream problem;
    const std::optional<int> code = readCommandLine(words, options, problem);
    if (!code || *code == 0) return code;
    std::string line = problem.str();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::cerr << line << "\n";
    EM_ASM({ Module['showProblem'](UTF8ToString($0)); }, line.c_str());
    options = DesktopOptions{};
    return readCommandLine({words.begin(), words.begin() + std::min(kPageWords, words.size())}, options, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions options;
    if (const std::optional<int> code = readPageOptions(argc, argv, options)) return *code;
    engine::SdlBackendOptions backendOptions;
    if (!setUpProgram(options, backendOptions)) return 1;
    // main hands the animation frames the application's step and returns; what it made lives as
    // long as the page.
    auto* backend = new engine::SdlBackend(backendOptions);
    auto* desktop = new DesktopBackend(*backend, options.autoplay);
    pageLoop.application = new DesktopApp(options.startScreen);
    // The autoplayer's touches come with the frames, not as SDL events.
    pageLoop.mayRest = !options.autoplay;
    if (!pageLoop.application->launch(*desktop)) {
        std::cerr << kProgram << ": " << backend->openError() << "\n";
        return 1;
    }
    backend->setEventListener(endRest);
    emscripten_set_main_loop(runPageFrame, 0, false);
    return 0;
}
