// The page's program: the desktop program's start, then the game in the page's canvas, run by
// the page's animation frames. The options come from the page's address, typed by anyone: one
// that the program does not take is shown on the page in one line, and the game starts as with
// no options. A page cannot close its tab: at the end of a run the page says so and offers another.
#include <emscripten.h>

#include <algorithm>
#include <iostream>
#include <sstream>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopBackend.h"
#include "app/desktop/ProgramStart.h"

namespace {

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
    auto* application = new DesktopApp(options.startScreen);
    if (!application->launch(*desktop)) {
        std::cerr << kProgram << ": " << backend->openError() << "\n";
        return 1;
    }
    emscripten_set_main_loop_arg(
        [](void* running) {
            auto* game = static_cast<DesktopApp*>(running);
            if (game->step()) return;
            emscripten_cancel_main_loop();
            game->shutdown();
            EM_ASM(Module['showEnd']());
        },
        application, 0, false);
    return 0;
}
