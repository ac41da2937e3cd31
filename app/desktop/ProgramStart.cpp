#include "app/desktop/ProgramStart.h"

#include <malloc.h>

#include "CommandLine.h"
#include "engine/base/FileUtils.h"
#include "promo/PromoConfig.h"

namespace {
constexpr int kMapThreshold = 128 * 1024;
}  // namespace

std::optional<int> startProgram(int argc, char** argv, DesktopOptions& options,
                                engine::SdlBackendOptions& backendOptions) {
    // Decoded pictures are large and short-lived (the renderer keeps its own copy): given back to
    // the system as soon as they are freed, they never pile up in the heap.
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    CommandLine commandLine(kProgram, "Opens the game in a 480 x 800 window (or offscreen).");
    options.addTo(commandLine);
    if (const std::optional<int> code = commandLine.parse(argc, argv)) return code;

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(options.assetDir.empty() ? ZORVANTA_DEFAULT_ASSET_DIR : options.assetDir);
    std::string dataDir = options.dataDir.empty() ? engine::SdlBackend::preferencePath(kProgram) : options.dataDir;
    if (!dataDir.empty()) files->setWritablePath(dataDir);

    backendOptions.offscreen = options.offscreen;
    backendOptions.keepLastFrame = !options.screenshotPath.empty();
    PromoConfig::setPromoUrl(options.promoUrl);
    return std::nullopt;
}
