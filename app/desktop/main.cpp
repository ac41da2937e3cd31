// The desktop program: reads the command line, sets the asset root and the writable folder,
// runs the game in an SDL window (or offscreen), from a chosen screen and by itself if asked,
// and can save the last frame as a PNG. Built for the browser, it runs in the page's canvas.
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "CommandLine.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopBackend.h"
#include "app/desktop/DesktopOptions.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/textures/Image.h"
#include "promo/PromoConfig.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/storage/SettingsStore.h"
#endif

namespace {

constexpr const char* kProgram = "zorvanta";
constexpr int kMapThreshold = 128 * 1024;
// A window of another shape than the design area shows it whole, framed in the deep navy of the
// game's panels.
constexpr engine::Color4B kBorderColour{20, 34, 78, 255};

bool writeScreenshot(const engine::Image& frame, const std::string& path) {
    if (frame.empty()) {
        std::cerr << kProgram << ": no frame was drawn, so there is no screenshot\n";
        return false;
    }
    std::vector<uint8_t> png = engine::encodePng(frame);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out.flush()) {
        std::cerr << kProgram << ": cannot write the screenshot to " << path << "\n";
        return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// The page's animation frames run the game: main hands them the application's step and returns;
// what it made lives as long as the page.
int runInPage(const DesktopOptions& options, const engine::SdlBackendOptions& backendOptions) {
    auto* backend = new engine::SdlBackend(backendOptions);
    auto* desktop = new DesktopBackend(*backend, options.autoplay);
    auto* application = new DesktopApp(options.startScreen);
    // Each settings write is copied into the browser's storage, so that a reload finds it.
    engine::SettingsStore::setWriteListener([] { EM_ASM(Module['persistData']()); });
    if (!application->launch(*desktop)) return 1;
    emscripten_set_main_loop_arg(
        [](void* running) {
            auto* game = static_cast<DesktopApp*>(running);
            if (game->step()) return;
            // A page cannot close its tab: the run ends, and the page says so and offers another.
            emscripten_cancel_main_loop();
            game->shutdown();
            EM_ASM(Module['showEnd']());
        },
        application, 0, false);
    return 0;
}

// The page's options come from its address, typed by anyone: one that the program does not take
// is shown on the page in one line, and the game starts as with no options.
std::optional<int> parsePageOptions(int argc, char** argv, CommandLine& commandLine, DesktopOptions& options) {
    std::ostringstream problem;
    const std::vector<std::string> words(argv + 1, argv + argc);
    const std::optional<int> code = commandLine.parse(words, std::cout, problem);
    if (!code || *code == 0) return code;
    std::string line = problem.str();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::cerr << line << "\n";
    EM_ASM({ Module['showProblem'](UTF8ToString($0)); }, line.c_str());
    // The first two words are the page's own data folder (pre.js), never the visitor's.
    CommandLine plain(kProgram, "");
    options = DesktopOptions{};
    options.addTo(plain);
    return plain.parse(std::vector<std::string>(words.begin(), words.begin() + std::min<size_t>(2, words.size())),
                       std::cout, std::cerr);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // Decoded pictures are large and short-lived (the renderer keeps its own copy): given back to
    // the system as soon as they are freed, they never pile up in the heap.
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    CommandLine commandLine(kProgram, "Opens the game in a 480 x 800 window (or offscreen).");
    DesktopOptions options;
    options.addTo(commandLine);
#ifdef __EMSCRIPTEN__
    if (const std::optional<int> code = parsePageOptions(argc, argv, commandLine, options)) return *code;
#else
    if (const std::optional<int> code = commandLine.parse(argc, argv)) return *code;
#endif

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(options.assetDir.empty() ? ZORVANTA_DEFAULT_ASSET_DIR : options.assetDir);
    std::string dataDir = options.dataDir.empty() ? engine::SdlBackend::preferencePath(kProgram) : options.dataDir;
    if (!dataDir.empty()) files->setWritablePath(dataDir);

    engine::SdlBackendOptions backendOptions;
    backendOptions.offscreen = options.offscreen;
    backendOptions.keepLastFrame = !options.screenshotPath.empty();
    backendOptions.keepShape = true;
    backendOptions.borderColour = kBorderColour;
    PromoConfig::setPromoUrl(options.promoUrl);
#ifdef __EMSCRIPTEN__
    return runInPage(options, backendOptions);
#endif
    engine::SdlBackend backend(backendOptions);
    DesktopBackend desktop(backend, options.autoplay);

    auto application = std::make_unique<DesktopApp>(options.startScreen);
    int code = application->run(desktop, options.frames);
    if (code != 0 && !backend.window())
        std::cerr << kProgram << ": no window opens here; --offscreen draws without one\n";
    if (code == 0 && !options.screenshotPath.empty() && !writeScreenshot(backend.readFrame(), options.screenshotPath))
        code = 1;
    // The application goes while the director exists (it may hold screens through their requests);
    // then the scene and its textures, while the backend can still free their copies.
    application.reset();
    engine::Director::destroyInstance();
    backend.close();
    return code;
}
