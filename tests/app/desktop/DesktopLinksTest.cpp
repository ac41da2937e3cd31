// Links from the desktop program: the game's host calls go through the desktop backend to SDL,
// which hands web addresses to the system's opener (xdg-open). A stand-in opener first on PATH
// writes down each address it is given, so the test sees exactly what the system would open.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "app/desktop/DesktopBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sdl/SdlBackend.h"
#include "host/NativeUtils.h"

namespace {

namespace fs = std::filesystem;

class DesktopLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zorvanta_links_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path opener = dir_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened().string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (dir_.string() + ":" + savedPath_).c_str(), 1);

        engine::SdlBackendOptions options;
        options.offscreen = true;
        sdl_ = std::make_unique<engine::SdlBackend>(options);
        desktop_ = std::make_unique<DesktopBackend>(*sdl_, false);
        ASSERT_TRUE(desktop_->open("links", {480, 800})) << sdl_->openError();
        engine::Director::getInstance()->setBackend(desktop_.get());
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        sdl_->close();
        setenv("PATH", savedPath_.c_str(), 1);
        fs::remove_all(dir_);
    }

    fs::path opened() const { return dir_ / "opened.txt"; }

    // The addresses the stand-in opener was given, once it has written `count` of them (the
    // opener runs detached from the game, as a browser would); fewer if it never does.
    std::vector<std::string> openedOnce(size_t count) const {
        std::vector<std::string> lines;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            lines.clear();
            std::ifstream in(opened());
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count || std::chrono::steady_clock::now() > giveUp) return lines;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    fs::path dir_;
    std::string savedPath_;
    std::unique_ptr<engine::SdlBackend> sdl_;
    std::unique_ptr<DesktopBackend> desktop_;
};

TEST_F(DesktopLinksTest, WebLinksReachTheSystemOpenerAndNoOtherSchemeDoes) {
    engine::LogCapture log;
    // The refused ones first: had any reached the opener, it would be written before the rest.
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "intent://details?id=x#Intent;end",
                             "store://app/org.example.other"})
        NativeUtils::getOtherApp(link);
    const std::vector<std::string> expected = {
        "https://play.google.com/store/apps/details?id=org.example.other",
        "https://example.org/app?from=banner",
        build_settings::kStorePage,
    };
    // One at a time, each once the one before has reached the opener, so that they arrive in order.
    NativeUtils::getOtherApp("market://details?id=org.example.other");
    openedOnce(1);
    NativeUtils::getOtherApp("https://example.org/app?from=banner");
    openedOnce(2);
    NativeUtils::rateApp();
    EXPECT_EQ(openedOnce(3), expected);

    ASSERT_EQ(log.lines().size(), 7u) << "one line a link";
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(log.lines()[i].rfind("host: refused the store link \"", 0), 0u) << log.lines()[i];
    EXPECT_EQ(log.lines()[4], "host: opened the store link " + expected[0]);
    EXPECT_EQ(log.lines()[5], "host: opened the store link " + expected[1]);
    EXPECT_EQ(log.lines()[6], "host: opened the game's store page " + expected[2]);
}

// A desktop has no share sheet: the invitation is the store page on the clipboard.
TEST_F(DesktopLinksTest, TheInvitationIsCopiedToTheClipboard) {
    engine::LogCapture log;
    NativeUtils::inviteFB();
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, build_settings::kStorePage);
    SDL_free(clipboard);
    EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("host: copied the invitation ") +
                                                    build_settings::kStorePage});
}

}  // namespace
