#include "app/desktop/ProgramStart.h"

#include <malloc.h>

#include <iostream>

#include "CommandLine.h"
#include "engine/base/FileUtils.h"
#include "promo/PromoConfig.h"
#include "screens/LoadingScene.h"

namespace {

constexpr int kMapThreshold = 128 * 1024;
// A window of another shape than the design area shows it whole, framed in the deep navy of the
// game's panels.
constexpr engine::Color4B kBorderColour{20, 34, 78, 255};

}  // namespace

std::optional<int> readCommandLine(const std::vector<std::string>& words, DesktopOptions& options,
                                   std::ostream& errors) {
    CommandLine commandLine(kProgram, "Opens the game in a 480 x 800 window (or offscreen).");
    options.addTo(commandLine);
    return commandLine.parse(words, std::cout, errors);
}

bool setUpProgram(const DesktopOptions& options, engine::SdlBackendOptions& backendOptions) {
    // Decoded pictures are large and short-lived (the renderer keeps its own copy): given back to
    // the system as soon as they are freed, they never pile up in the heap.
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string assetDir = options.assetDir.empty() ? ZORVANTA_DEFAULT_ASSET_DIR : options.assetDir;
    files->setAssetRoot(assetDir);
    if (!LoadingScene::hasGameAssets()) {
        std::cerr << kProgram << ": no game assets in " << assetDir << "\n";
        return false;
    }
    std::string dataDir = options.dataDir.empty() ? engine::SdlBackend::preferencePath(kProgram) : options.dataDir;
    if (!dataDir.empty()) files->setWritablePath(dataDir);

    backendOptions.offscreen = options.offscreen;
    backendOptions.keepLastFrame = !options.screenshotPath.empty();
    backendOptions.keepShape = true;
    backendOptions.borderColour = kBorderColour;
    PromoConfig::setPromoUrl(options.promoUrl);
    return true;
}

std::optional<int> startProgram(int argc, char** argv, DesktopOptions& options,
                                engine::SdlBackendOptions& backendOptions) {
    if (const std::optional<int> code = readCommandLine({argv + 1, argv + argc}, options, std::cerr)) return code;
    if (!setUpProgram(options, backendOptions)) return 1;
    return std::nullopt;
}
