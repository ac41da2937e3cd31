/*
 * Sends each host request by name as a static Java call on the one class
 * build_settings::kHostClass, then checks whether the process has a Java VM. Without one,
 * StandaloneHost takes the same request: rating, invitations and links get a substitute, ad calls
 * just a log line. No result comes back, so a caller cannot learn whether anything was shown or
 * opened.
 */
#include "host/NativeUtils.h"

#include "BuildSettings.h"
#include "host/JniHelpers.h"
#include "host/StandaloneHost.h"

// Every call goes to the host activity first (the engine's call observer hears it even when no
// activity is there); without one, the game serves the call itself.

void NativeUtils::setup() {
    JniHelpers::jniCommonVoidCall("initAds", build_settings::kHostClass, build_settings::kAdUnit1,
                                  build_settings::kAdUnit2);
    if (StandaloneHost::isActive()) StandaloneHost::skipAd("initAds");
}

void NativeUtils::showAd() {
    JniHelpers::jniCommonVoidCall("showAd", build_settings::kHostClass);
    if (StandaloneHost::isActive()) StandaloneHost::skipAd("showAd");
}

void NativeUtils::hideAd() {
    JniHelpers::jniCommonVoidCall("hideAd", build_settings::kHostClass);
    if (StandaloneHost::isActive()) StandaloneHost::skipAd("hideAd");
}

void NativeUtils::showInterstitialAd() {
    JniHelpers::jniCommonVoidCall("showInterstitialAd", build_settings::kHostClass);
    if (StandaloneHost::isActive()) StandaloneHost::skipAd("showInterstitialAd");
}

void NativeUtils::rateApp() {
    JniHelpers::jniCommonVoidCall("rateApp", build_settings::kHostClass);
    if (StandaloneHost::isActive()) StandaloneHost::rate();
}

void NativeUtils::inviteFB() {
    JniHelpers::jniCommonVoidCall("inviteFB", build_settings::kHostClass);
    if (StandaloneHost::isActive()) StandaloneHost::invite();
}

void NativeUtils::getOtherApp(const std::string& link) {
    JniHelpers::jniCommonVoidCall("getOtherApp", build_settings::kHostClass, link);
    // An empty link, or one that is neither a web address nor a store link, is refused in there
    // and leaves only a log line.
    if (StandaloneHost::isActive()) StandaloneHost::openLink(link);
}
