/*
 * Turns each operation into one JniHelpers call on the host class from the build settings. The
 * method names are literals that must match the host's static methods exactly, and the number of
 * strings passed picks the overload and with it the JNI signature.
 */
#include "host/NativeUtils.h"

#include "BuildSettings.h"
#include "host/JniHelpers.h"

void NativeUtils::setup() {
    JniHelpers::jniCommonVoidCall("initAds", build_settings::kHostClass, build_settings::kAdUnit1,
                                  build_settings::kAdUnit2);
}

void NativeUtils::showAd() { JniHelpers::jniCommonVoidCall("showAd", build_settings::kHostClass); }

void NativeUtils::hideAd() { JniHelpers::jniCommonVoidCall("hideAd", build_settings::kHostClass); }

void NativeUtils::showInterstitialAd() {
    JniHelpers::jniCommonVoidCall("showInterstitialAd", build_settings::kHostClass);
}

void NativeUtils::rateApp() { JniHelpers::jniCommonVoidCall("rateApp", build_settings::kHostClass); }

void NativeUtils::inviteFB() {
    JniHelpers::jniCommonVoidCall("inviteFB", build_settings::kHostClass);
}

void NativeUtils::getOtherApp(const std::string& link) {
    JniHelpers::jniCommonVoidCall("getOtherApp", build_settings::kHostClass, link);
}
