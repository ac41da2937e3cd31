// The game's calls into the host activity: advertising, rating, invitations and store links.
#pragma once
#include <string>

// Every operation calls one static method of the host activity class (a build setting) and
// returns at once; a host without that method makes the operation do nothing. A process without
// a Java VM (the desktop program, the page) has no host activity: there the game serves the calls
// itself (StandaloneHost).
class NativeUtils {
public:
    // Hands the two ad-unit identifiers to the host ("initAds"), the first one first.
    static void setup();
    // Shows the banner ad ("showAd").
    static void showAd();
    // Hides the banner ad ("hideAd").
    static void hideAd();
    // Shows a full-screen ad ("showInterstitialAd").
    static void showInterstitialAd();
    // Opens the game's store page for rating ("rateApp").
    static void rateApp();
    // Opens the friend invitation ("inviteFB").
    static void inviteFB();
    // Opens a promoted app's store page at `link` ("getOtherApp"); an empty link is passed on.
    static void getOtherApp(const std::string& link);
};
