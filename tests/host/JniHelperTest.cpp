// Lookups and calls that go wrong, made through the game's helpers on host classes of the test's
// choosing: each failure is logged once and leaves every other call working.
#include "engine/jni/JniHelper.h"

#include "JvmTest.h"
#include "engine/base/Log.h"
#include "host/JniHelpers.h"
#include "host/NativeUtils.h"

namespace {

constexpr const char* kRecordingHost = "org/zorvanta/game/AppActivity";
constexpr const char* kPartialHost = "org/zorvanta/test/PartialHost";
constexpr const char* kLink = "store://app/org.example";

// The game's seven host calls, made on `classPath`.
void callEveryHostMethod(const std::string& classPath) {
    // The number of texts after the class path decides the signature looked up: two texts ask for
    // (Ljava/lang/String;Ljava/lang/String;)V, as the failed list further down shows, and no text
    // asks for ()V.
    JniHelpers::jniCommonVoidCall("initAds", classPath, "unit-1", "unit-2");
    JniHelpers::jniCommonVoidCall("showAd", classPath);
    JniHelpers::jniCommonVoidCall("hideAd", classPath);
    JniHelpers::jniCommonVoidCall("showInterstitialAd", classPath);
    JniHelpers::jniCommonVoidCall("rateApp", classPath);
    JniHelpers::jniCommonVoidCall("inviteFB", classPath);
    JniHelpers::jniCommonVoidCall("getOtherApp", classPath, kLink);
}

}  // namespace

using JniHelperTest = JvmTest;

TEST_F(JniHelperTest, AHostLackingMethodsOrSignaturesSkipsJustThoseCalls) {
    engine::LogCapture log;

    callEveryHostMethod(kPartialHost);

    // Three of the seven calls arrive and four fail. They alternate, so rateApp and getOtherApp
    // arriving shows that an earlier failure does not stop later calls.
    std::vector<ReceivedCall> arrived = {
        {u"showAd"}, {u"rateApp"}, {u"getOtherApp", u"store://app/org.example"}};
    EXPECT_EQ(JavaTestHost::takeCalls(), arrived);
    // Kept in the order of the calls, because the loop below matches entry i with log line i. The
    // signature is part of the text, so a lookup with other parameter types would not match.
    const std::vector<std::string> failed = {
        "PartialHost.initAds(Ljava/lang/String;Ljava/lang/String;)V",  // takes one text
        "PartialHost.hideAd()V",                                        // missing
        "PartialHost.showInterstitialAd()V",                            // returns a value
        "PartialHost.inviteFB()V",                                      // not static
    };
    // Has to end the test on a difference: with fewer lines than entries, the loop would index
    // past the end of the log.
    ASSERT_EQ(log.lines().size(), failed.size());
    for (size_t i = 0; i < failed.size(); ++i)
        EXPECT_NE(log.lines()[i].find(failed[i]), std::string::npos) << log.lines()[i];
}

TEST_F(JniHelperTest, AMissingHostClassMakesEveryCallDoNothingAndTheVmStaysUsable) {
    engine::LogCapture log;

    callEveryHostMethod("org/zorvanta/test/NoSuchHost");
    EXPECT_TRUE(JavaTestHost::takeCalls().empty());
    // One line for each of the seven calls: a class that cannot be found is reported at each call,
    // not once for the class.
    ASSERT_EQ(log.lines().size(), 7u);
    for (const std::string& line : log.lines())
        EXPECT_NE(line.find("org/zorvanta/test/NoSuchHost"), std::string::npos) << line;

    // Goes to the game's own host after seven failed lookups; an exception still pending from one
    // of them could keep this call from arriving.
    NativeUtils::showAd();
    std::vector<ReceivedCall> expected = {{u"showAd"}};
    EXPECT_EQ(JavaTestHost::takeCalls(), expected);
}

TEST_F(JniHelperTest, AHostClassThatCannotBeInitialisedIsAFailedLookup) {
    engine::LogCapture log;

    EXPECT_FALSE(engine::JniHelper::callStaticVoidMethod("org/zorvanta/test/BrokenHost", "showAd",
                                                         "()V", {}));
    // The second call fails in another way: once a static initialiser has failed, Java marks the
    // class erroneous and later uses raise NoClassDefFoundError. So two log lines are expected,
    // but ExceptionInInitializerError is looked for just once.
    EXPECT_FALSE(engine::JniHelper::callStaticVoidMethod("org/zorvanta/test/BrokenHost", "showAd",
                                                         "()V", {}));

    EXPECT_TRUE(JavaTestHost::takeCalls().empty());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("ExceptionInInitializerError")) << log.lines()[0];
}

TEST_F(JniHelperTest, AnExceptionTheHostRaisesIsClearedAndLoggedOnce) {
    engine::LogCapture log;

    EXPECT_FALSE(engine::JniHelper::callStaticVoidMethod("org/zorvanta/test/ThrowingHost",
                                                         "rateApp", "()V", {}));
    EXPECT_FALSE(JavaVm::env()->ExceptionCheck());
    EXPECT_TRUE(engine::JniHelper::callStaticVoidMethod("org/zorvanta/test/ThrowingHost", "showAd",
                                                        "()V", {}));

    // rateApp is in the list although its call returned false: the host records the call and then
    // raises. A false result therefore does not mean that the host was not reached.
    std::vector<ReceivedCall> expected = {{u"rateApp"}, {u"showAd"}};
    EXPECT_EQ(JavaTestHost::takeCalls(), expected);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("ThrowingHost.rateApp()V"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("java.lang.IllegalStateException: store closed"),
              std::string::npos)
        << log.lines()[0];
}

TEST_F(JniHelperTest, ASuccessfulCallReportsSuccessAndLogsNothing) {
    engine::LogCapture log;

    EXPECT_TRUE(engine::JniHelper::callStaticVoidMethod(
        kRecordingHost, "initAds", "(Ljava/lang/String;Ljava/lang/String;)V", {"a", "b"}));

    std::vector<ReceivedCall> expected = {{u"initAds", u"a", u"b"}};
    EXPECT_EQ(JavaTestHost::takeCalls(), expected);
    EXPECT_TRUE(log.lines().empty());
}

struct MismatchCase {
    const char* name;
    const char* classPath;
    const char* method;
    const char* signature;
    std::vector<std::string> args;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MismatchCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const MismatchCase& mismatch, std::ostream* out) { *out << mismatch.name; }

class ArgumentMismatchTest : public JvmTest, public ::testing::WithParamInterface<MismatchCase> {};

// Each of these methods exists with the signature given, but the values cannot match it: fewer
// values would have the VM read past them, a text would pass for a number or a result be ignored.
TEST_P(ArgumentMismatchTest, IsRefusedWithOneLogLineAndNoCall) {
    engine::LogCapture log;

    EXPECT_FALSE(engine::JniHelper::callStaticVoidMethod(GetParam().classPath, GetParam().method,
                                                         GetParam().signature, GetParam().args));

    EXPECT_TRUE(JavaTestHost::takeCalls().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(std::string(GetParam().method) + GetParam().signature),
              std::string::npos)
        << log.lines()[0];
}

// The first three cases differ in count: 0 texts for 1 parameter, 1 for 2 and 1 for 0. In
// NonTextParameter the count fits but the parameter is an int, and in NonVoidResult the empty list
// fits but the result is a boolean, so comparing counts alone would let both through.
INSTANTIATE_TEST_SUITE_P(
    Calls, ArgumentMismatchTest,
    ::testing::Values(
        MismatchCase{"TooFewTexts", kRecordingHost, "getOtherApp", "(Ljava/lang/String;)V", {}},
        MismatchCase{"OneOfTwoTexts", kRecordingHost, "initAds",
                     "(Ljava/lang/String;Ljava/lang/String;)V", {"a"}},
        MismatchCase{"TextForNoParameter", kRecordingHost, "showAd", "()V", {"extra"}},
        MismatchCase{"NonTextParameter", kPartialHost, "showAd", "(I)V", {"1"}},
        MismatchCase{"NonVoidResult", kPartialHost, "showInterstitialAd", "()Z", {}}),
    [](const ::testing::TestParamInfo<MismatchCase>& info) { return std::string(info.param.name); });
