// The desktop program's command line. The fields that steer the game itself (autoplay, the
// promotion server's address, the first screen) are handed to the application object at start;
// they are the one place where the desktop program and the game agree on such overrides.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class CommandLine;

struct DesktopOptions {
    // The screens --start-screen names: the loading screen held up, home, the level packs, the
    // first pack's level grid, and play on the highest level reached.
    static constexpr std::array<const char*, 5> kStartScreens = {"loading", "home", "packs", "grid", "play"};

    // No window: SDL's offscreen video driver and the software renderer.
    bool offscreen = false;
    // Quit after this many frames; 0 runs until the window is closed.
    uint64_t frames = 0;
    static constexpr uint64_t kMostFrames = 1'000'000'000;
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
    // The screen to start on, one of kStartScreens; empty for the normal start (the loading screen,
    // then home).
    std::string startScreen;

    // Adds the program's flags to `commandLine`; each writes its value into this object.
    void addTo(CommandLine& commandLine);
};
