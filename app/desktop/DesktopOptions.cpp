#include "app/desktop/DesktopOptions.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

enum OptionId {
    kOffscreen = 1000,
    kFrames,
    kScreenshot,
    kDataDir,
    kAssets,
    kAutoplay,
    kPromoUrl,
    kStartScreen,
    kHelp,
};

const option kLongOptions[] = {
    {"offscreen", no_argument, nullptr, kOffscreen},
    {"frames", required_argument, nullptr, kFrames},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"data-dir", required_argument, nullptr, kDataDir},
    {"assets", required_argument, nullptr, kAssets},
    {"autoplay", no_argument, nullptr, kAutoplay},
    {"promo-url", required_argument, nullptr, kPromoUrl},
    {"start-screen", required_argument, nullptr, kStartScreen},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// A whole positive number, or nothing.
std::optional<uint64_t> positiveNumber(const std::string& text) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

bool isStartScreen(const std::string& name) {
    return std::any_of(DesktopOptions::kStartScreens.begin(), DesktopOptions::kStartScreens.end(),
                       [&](const char* screen) { return name == screen; });
}

}  // namespace

std::optional<DesktopOptions> DesktopOptions::parse(int argc, char* const argv[], std::string& error) {
    DesktopOptions options;
    // getopt_long may reorder its array, so it works on a copy of the pointers.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    optind = 0;  // a fresh scan, also when parsing more than once
    opterr = 0;  // the errors are reported here, with the usage
    int id = 0;
    // The leading '+' stops at the first word that is no option; ':' reports a missing value as ':'.
    while ((id = getopt_long(argc, args.data(), "+:h", kLongOptions, nullptr)) != -1) {
        switch (id) {
            case kOffscreen: options.offscreen = true; break;
            case kFrames:
                if (auto frames = positiveNumber(optarg)) {
                    options.frames = *frames;
                } else {
                    error = std::string("--frames wants a whole number above 0, not '") + optarg + "'";
                    return std::nullopt;
                }
                break;
            case kScreenshot: options.screenshotPath = optarg; break;
            case kDataDir: options.dataDir = optarg; break;
            case kAssets: options.assetDir = optarg; break;
            case kAutoplay: options.autoplay = true; break;
            case kPromoUrl: options.promoUrl = optarg; break;
            case kStartScreen:
                if (!isStartScreen(optarg)) {
                    error = std::string("--start-screen wants loading, home, packs, grid or play, not '") + optarg + "'";
                    return std::nullopt;
                }
                options.startScreen = optarg;
                break;
            case kHelp:
            case 'h': options.helpRequested = true; break;
            case ':':
                error = std::string(args[optind - 1]) + " wants a value";
                return std::nullopt;
            default:
                // optopt names an unknown short option; a long one is the word just read.
                error = optopt > 0 && optopt < 128 ? std::string("unknown option -") + static_cast<char>(optopt)
                                                   : std::string("unknown option ") + args[optind - 1];
                return std::nullopt;
        }
    }
    if (optind < argc) {
        error = std::string("unexpected argument '") + args[optind] + "'";
        return std::nullopt;
    }
    return options;
}

std::string DesktopOptions::usage(const std::string& program) {
    return "Usage: " + program + " [options]\n"
           "Opens the game in a window.\n"
           "\n"
           "  --offscreen          draw without a window (SDL's offscreen driver, software renderer)\n"
           "  --frames N           quit after N frames\n"
           "  --screenshot PATH    write a PNG of the last frame to PATH\n"
           "  --data-dir DIR       keep the settings and downloaded pictures in DIR\n"
           "                       (default: the per-user folder SDL proposes)\n"
           "  --assets DIR         read the game's assets from DIR (default: the build's asset folder)\n"
           "  --autoplay           play the levels by their help files (demos and tests)\n"
           "  --promo-url URL      use URL as the promotion server's base address\n"
           "  --start-screen NAME  start on a screen: loading (held up), home, packs, grid (the\n"
           "                       first pack) or play (the highest level reached)\n"
           "  -h, --help           show this text\n";
}
