// The game as the desktop program runs it: it can start on a named screen instead of going from
// the loading screen to home. "loading" keeps the loading screen up by holding back the answers
// to its requests; "packs", "grid" and "play" hold them back too and put their screen up at the
// first frame, so that a run of N frames shows the same picture on every machine.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "launch/GameApp.h"

class DesktopApp : public GameApp {
public:
    // `startScreen` is one of DesktopOptions::kStartScreens, or empty for the normal start.
    explicit DesktopApp(std::string startScreen);
    // Drops the answers held back; call it while the director exists, since their requests keep
    // the loading screen alive.
    ~DesktopApp() override;

    // The game's launch, then the start screen asked for.
    bool applicationDidFinishLaunching() override;

private:
    // HTTP answers that reach the main thread nowhere: the worker thread hands them in.
    struct HeldAnswers {
        std::mutex mutex;
        std::vector<std::function<void()>> answers;
    };

    std::string startScreen_;
    std::shared_ptr<HeldAnswers> held_ = std::make_shared<HeldAnswers>();
};
