// The desktop program's command line. The fields that steer the game itself (autoplay, the
// promotion server's address, the first screen) are handed to the application object at start;
// they are the one place where the desktop program and the game agree on such overrides.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct DesktopOptions {
    // No window: SDL's offscreen video driver and the software renderer.
    bool offscreen = false;
    // Quit after this many frames; 0 runs until the window is closed.
    uint64_t frames = 0;
    // Where to write a PNG of the last frame drawn; empty for none.
    std::string screenshotPath;
    // The writable directory (settings store, downloaded pictures); empty for SDL's per-user folder.
    std::string dataDir;
    // The asset root; empty for the folder the build generated.
    std::string assetDir;
    // For demos and tests: the game plays its levels with their help files.
    bool autoplay = false;
    // Base address of the promotion server instead of the built-in one; empty keeps the built-in one.
    std::string promoUrl;
    // The screen to start on instead of the loading screen (names are the game's); empty for the normal start.
    std::string startScreen;
    // --help was given: print the usage and stop.
    bool helpRequested = false;

    // Reads a command line (argv[0] is the program); nothing, with the reason in `error`, when it is wrong.
    static std::optional<DesktopOptions> parse(int argc, char* const argv[], std::string& error);
    // The usage text, naming `program`.
    static std::string usage(const std::string& program);
};
