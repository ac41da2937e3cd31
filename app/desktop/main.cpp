// The desktop program: reads the command line, sets the asset root and the writable folder,
// runs the game in an SDL window (or offscreen), from a chosen screen and by itself if asked,
// and can save the last frame as a PNG. Built for the browser, it runs in the page's canvas.
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>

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
// The page's animation frames run the game; at rest (nothing moves) they stop, and the frames
// the director still wants (a timer due, time for its per-frame callbacks) run from a browser
// timer instead: asking for an animation frame keeps the browser's compositor busy for several.
// An SDL event (input, work handed over) brings the animation frames back at once.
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

// Main hands the page's animation frames the application's step and returns; what it made
// lives as long as the page.
int runInPage(const DesktopOptions& options, const engine::SdlBackendOptions& backendOptions) {
    auto* backend = new engine::SdlBackend(backendOptions);
    auto* desktop = new DesktopBackend(*backend, options.autoplay);
    pageLoop.application = new DesktopApp(options.startScreen);
    // The autoplayer's touches come with the frames, not as SDL events.
    pageLoop.mayRest = !options.autoplay;
    // Each settings write is copied into the browser's storage, so that a reload finds it.
    engine::SettingsStore::setWriteListener([] { EM_ASM(Module['persistData']()); });
    if (!pageLoop.application->launch(*desktop)) return 1;
    backend->setEventListener(endRest);
    emscripten_set_main_loop(runPageFrame, 0, false);
    return 0;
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
    if (const std::optional<int> code = commandLine.parse(argc, argv)) return *code;

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(options.assetDir.empty() ? ZORVANTA_DEFAULT_ASSET_DIR : options.assetDir);
    std::string dataDir = options.dataDir.empty() ? engine::SdlBackend::preferencePath(kProgram) : options.dataDir;
    if (!dataDir.empty()) files->setWritablePath(dataDir);

    engine::SdlBackendOptions backendOptions;
    backendOptions.offscreen = options.offscreen;
    backendOptions.keepLastFrame = !options.screenshotPath.empty();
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
