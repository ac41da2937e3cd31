/*
 * Checks that an observer set on the JNI helper hears each host operation's class, method,
 * signature and arguments. The test starts no Java VM, so it relies on calls being reported even
 * when there is nothing to carry them out.
 */
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "engine/jni/JniHelper.h"
#include "host/NativeUtils.h"

namespace {

using engine::JniHelper;

TEST(HostCallObserver, HearsEveryOperationInOrderWithoutAVm) {
    std::vector<JniHelper::HostCall> calls;
    JniHelper::setCallObserver([&](const JniHelper::HostCall& call) { calls.push_back(call); });

    NativeUtils::setup();
    NativeUtils::showAd();
    NativeUtils::hideAd();
    NativeUtils::showInterstitialAd();
    NativeUtils::rateApp();
    NativeUtils::inviteFB();
    NativeUtils::getOtherApp("store://app/x");
    // An empty function takes the observer away. The lambda refers to the local `calls`, so it
    // must not stay set after the test; the showAd that follows must go unheard, leaving 7 of the
    // 8 calls.
    JniHelper::setCallObserver({});
    NativeUtils::showAd();

    struct Expected {
        const char* method;
        const char* signature;
        std::vector<std::string> args;
    };
    const Expected expected[] = {
        {"initAds", "(Ljava/lang/String;Ljava/lang/String;)V", {build_settings::kAdUnit1, build_settings::kAdUnit2}},
        {"showAd", "()V", {}},
        {"hideAd", "()V", {}},
        {"showInterstitialAd", "()V", {}},
        {"rateApp", "()V", {}},
        {"inviteFB", "()V", {}},
        {"getOtherApp", "(Ljava/lang/String;)V", {"store://app/x"}},
    };
    // Has to stop the test on a mismatch, because the loop indexes `expected` by the positions in
    // `calls`.
    ASSERT_EQ(calls.size(), std::size(expected)) << "the observer stops hearing once cleared";
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(calls[i].classPath, build_settings::kHostClass);
        EXPECT_EQ(calls[i].method, expected[i].method);
        EXPECT_EQ(calls[i].signature, expected[i].signature);
        EXPECT_EQ(calls[i].args, expected[i].args);
    }
}

}  // namespace
