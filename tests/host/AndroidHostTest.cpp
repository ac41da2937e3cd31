// The Android app's host class, compiled by the build, offers exactly the methods the game calls.
#include <algorithm>

#include "BuildSettings.h"
#include "JvmTest.h"

using AndroidHostTest = JvmTest;

TEST_F(AndroidHostTest, DeclaresExactlyTheStaticMethodsTheGameCalls) {
    std::string className = build_settings::kHostClass;
    // The setting has the slashes that JNI lookups use, while `declaredMethods` takes a dotted
    // name.
    std::replace(className.begin(), className.end(), '/', '.');

    std::vector<std::string> methods =
        JavaTestHost::declaredMethods(ZORVANTA_ANDROID_HOST_JAR, className);
    // Java reflection promises no order, so the list is sorted to match the alphabetical one
    // below.
    std::sort(methods.begin(), methods.end());

    std::vector<std::string> expected = {
        "public static getOtherApp(Ljava/lang/String;)V",
        "public static hideAd()V",
        "public static initAds(Ljava/lang/String;Ljava/lang/String;)V",
        "public static inviteFB()V",
        "public static rateApp()V",
        "public static showAd()V",
        "public static showInterstitialAd()V",
    };
    // Comparing whole lists catches an extra method or a changed signature as well as a missing
    // one.
    EXPECT_EQ(methods, expected);
}
