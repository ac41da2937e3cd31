// The desktop program: reads the command line, sets the asset root and the writable folder,
// runs the game in an SDL window (or offscreen), from a chosen screen and by itself if asked,
// and can save the last frame as a PNG. Built for the browser, it runs in the page's canvas.
#include <malloc.h>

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
#include "screens/LoadingScene.h"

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
// The page's animation frames run the game: main hands them the application's step and returns;
// what it made lives as long as the page.
int runInPage(const DesktopOptions& options, const engine::SdlBackendOptions& backendOptions) {
    auto* backend = new engine::SdlBackend(backendOptions);
    auto* desktop = new DesktopBackend(*backend, options.autoplay);
    auto* application = new DesktopApp(options.startScreen);
    // Each settings write is copied into the browser's storage, so that a reload finds it.
    engine::SettingsStore::setWriteListener([] { EM_ASM(Module['persistData']()); });
    if (!application->launch(*desktop)) {
        std::cerr << kProgram << ": " << backend->openError() << "\n";
        return 1;
    }
    emscripten_set_main_loop_arg(
        [](void* running) {
            if (!static_cast<DesktopApp*>(running)->step()) emscripten_cancel_main_loop();
        },
        application, 0, false);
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
    const std::string assetDir = options.assetDir.empty() ? ZORVANTA_DEFAULT_ASSET_DIR : options.assetDir;
    files->setAssetRoot(assetDir);
    if (!LoadingScene::hasGameAssets()) {
        std::cerr << kProgram << ": no game assets in " << assetDir << "\n";
        return 1;
    }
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
    if (code != 0 && !backend.openError().empty())
        std::cerr << kProgram << ": no window opens here: " << backend.openError() << "; --offscreen draws without one\n";
    if (code == 0 && !options.screenshotPath.empty() && !writeScreenshot(backend.readFrame(), options.screenshotPath))
        code = 1;
    // The application goes while the director exists (it may hold screens through their requests);
    // then the scene and its textures, while the backend can still free their copies.
    application.reset();
    engine::Director::destroyInstance();
    backend.close();
    return code;
}
