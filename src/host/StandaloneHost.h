// The game as its own host, where no host activity runs (the desktop program, the page): store
// links open in the system's browser, the invitation shares the game's store page, rating opens
// it, and ads do nothing. Each call writes one log line naming what it did.
#pragma once
#include <optional>
#include <string>

class StandaloneHost {
public:
    // True when no host activity takes the game's calls (no Java VM in the process).
    static bool isActive();
    // The web address a store link opens: an http or https link as it is, an Android store link
    // ("market://details?id=...") as the store's web page; nothing for any other link, whose
    // scheme could run code (javascript:) or reach the player's files (file:).
    static std::optional<std::string> webAddressFor(const std::string& link);
    // Opens the web address of `link`, or refuses it.
    static void openLink(const std::string& link);
    // Opens the game's own store page for rating.
    static void rate();
    // Shares the game's store page, or copies it.
    static void invite();
    // An ad call with no ads to show: only logged.
    static void skipAd(const char* call);
};
