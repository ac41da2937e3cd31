/*
 * Binds each flag to a field of the options object, so that parsing writes there directly. The
 * object therefore has to outlive the parse, and the fields' initial values serve as the defaults.
 */
#include "app/desktop/DesktopOptions.h"

#include "CommandLine.h"

void DesktopOptions::addTo(CommandLine& commandLine) {
    CLI::App& app = commandLine.app();
    CommandLine::flag(app, "--offscreen", offscreen, "draw without a window (SDL's offscreen driver, software renderer)");
    // The lower bound is 1 because 0 is the field's own value for running without a limit.
    CommandLine::number(app, "--frames", frames, uint64_t{1}, kMostFrames, "quit after N frames (default: run until the window is closed)");
    CommandLine::text(app, "--screenshot", screenshotPath, "PATH", "write a PNG of the last frame to PATH (default: none)");
    CommandLine::text(app, "--data-dir", dataDir, "DIR",
                      "keep the settings and downloaded pictures in DIR (default: the per-user folder SDL proposes)");
    CommandLine::folder(app, "--assets", assetDir, "read the game's assets from DIR (default: the build's asset folder)");
    CommandLine::flag(app, "--autoplay", autoplay, "play the levels by their help files (demos and tests)");
    CommandLine::text(app, "--promo-url", promoUrl, "URL",
                      "use URL as the promotion server's base address (default: the one built in)");
    // The accepted names come from kStartScreens, but the help text lists them by hand and must be
    // kept in step.
    CommandLine::choice(app, "--start-screen", startScreen, {kStartScreens.begin(), kStartScreens.end()},
                        "start on a screen: loading (held up), home, packs, grid (the first pack) or play (the highest "
                        "level reached) (default: the loading screen, then home)");
}
