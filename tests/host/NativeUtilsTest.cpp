/*
 * Calls the host operations through a real Java VM and compares them with what the Java test host
 * recorded. Covered are the order of calls, running without a VM, attaching and detaching of
 * threads, local references and the conversion of text. The JvmTest fixture empties the record
 * before each test and fails it afterwards if an exception is pending or the VM printed a warning.
 */
#include "host/NativeUtils.h"

#include <cstring>
#include <thread>

#include "BuildSettings.h"
#include "JvmTest.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace {

// Widens char by char, which is right for ASCII only: a multi-byte UTF-8 character would come out
// as several wrong ones.
std::u16string fromAscii(const char* text) { return std::u16string(text, text + strlen(text)); }

// Takes the VM away from the engine for one scope, as in a process that has none.
class NoJavaVm {
public:
    NoJavaVm() : vm_(engine::JniHelper::getJavaVM()) { engine::JniHelper::setJavaVM(nullptr); }
    ~NoJavaVm() { engine::JniHelper::setJavaVM(vm_); }

private:
    void* vm_;
};

// Makes seven calls; the list of expected calls and the count of log lines below both depend on
// that number and order.
void callEveryOperation() {
    NativeUtils::setup();
    NativeUtils::showAd();
    NativeUtils::hideAd();
    NativeUtils::showInterstitialAd();
    NativeUtils::rateApp();
    NativeUtils::inviteFB();
    NativeUtils::getOtherApp("store://app/org.example.other");
}

}  // namespace

using NativeUtilsTest = JvmTest;

TEST_F(NativeUtilsTest, EveryOperationReachesItsHostMethodInCallOrder) {
    ASSERT_STRNE(build_settings::kAdUnit1, build_settings::kAdUnit2)
        << "equal identifiers would hide their order";
    engine::LogCapture log;

    callEveryOperation();
    // Repeats an earlier operation, to show that a second call is passed on as well.
    NativeUtils::showAd();

    std::vector<ReceivedCall> expected = {
        {u"initAds", fromAscii(build_settings::kAdUnit1), fromAscii(build_settings::kAdUnit2)},
        {u"showAd"},
        {u"hideAd"},
        {u"showInterstitialAd"},
        {u"rateApp"},
        {u"inviteFB"},
        {u"getOtherApp", u"store://app/org.example.other"},
        {u"showAd"},
    };
    EXPECT_EQ(JavaTestHost::takeCalls(), expected);
    EXPECT_TRUE(log.lines().empty());
}

// With no VM the game is its own host (StandaloneHostTest): nothing reaches Java, and each call
// says in one line what became of it.
TEST_F(NativeUtilsTest, WithoutAJavaVmNoOperationReachesJava) {
    engine::LogCapture log;
    {
        // Lives only in this block, so the engine has its VM back before the Java side is asked
        // what it received.
        NoJavaVm absent;
        callEveryOperation();
    }
    EXPECT_TRUE(JavaTestHost::takeCalls().empty());
    EXPECT_EQ(log.lines().size(), 7u);
}

TEST_F(NativeUtilsTest, AThreadTheVmDoesNotKnowIsAttachedForItsCallsAndDetachedWhenItEnds) {
    NativeUtils::showAd();
    // Shows that the check can report true, which gives the false expected at the end its meaning.
    ASSERT_TRUE(JavaTestHost::lastCallerAlive()) << "the test thread is attached while it runs";

    std::thread worker([] {
        NativeUtils::rateApp();
        NativeUtils::getOtherApp("second call, same attachment");
    });
    // Once join returns the worker has ended, so its detaching is over and its two calls are
    // recorded after showAd.
    worker.join();

    std::vector<ReceivedCall> expected = {
        {u"showAd"}, {u"rateApp"}, {u"getOtherApp", u"second call, same attachment"}};
    EXPECT_EQ(JavaTestHost::takeCalls(), expected);
    EXPECT_FALSE(JavaTestHost::lastCallerAlive()) << "the worker thread is still attached";
}

// The test thread never returns to Java between rounds, so references left behind would pile up:
// each round passes three strings, 300 in all. With -Xcheck:jni the VM then prints a warning about
// local refs.
TEST_F(NativeUtilsTest, ManyCallsLeaveNoLocalReferencesBehind) {
    constexpr int kRounds = 100;
    for (int i = 0; i < kRounds; ++i) {
        NativeUtils::setup();
        NativeUtils::getOtherApp("link");
    }
    EXPECT_EQ(JavaTestHost::takeCalls().size(), 2u * kRounds);
    EXPECT_EQ(JavaVm::output().find("JNI local refs"), std::string::npos) << JavaVm::output();
}

struct LinkCase {
    const char* name;
    std::string link;
    std::u16string received;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const LinkCase& link, std::ostream* out) { *out << link.name; }

class StoreLinkTest : public JvmTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(StoreLinkTest, ArrivesAsTheSameCharactersWithInvalidBytesReplaced) {
    NativeUtils::getOtherApp(GetParam().link);
    std::vector<ReceivedCall> expected = {{u"getOtherApp", GetParam().received}};
    EXPECT_EQ(JavaTestHost::takeCalls(), expected);
}

// Valid text must keep its characters: C3 AB gives (3 << 6) + 2B = U+00EB. A cut-off sequence that
// could have begun a character, such as E5 AF, becomes one U+FFFD, whereas ED A0 80 can begin none
// and gets one for each byte. The embedded NUL needs its explicit length of 3, or the string would
// end after "a".
INSTANTIATE_TEST_SUITE_P(
    Links, StoreLinkTest,
    ::testing::Values(
        LinkCase{"Empty", "", u""},
        LinkCase{"Ascii", "store://app/org.example.app",
                 u"store://app/org.example.app"},
        LinkCase{"TwoByteCharacter", "https://example.org/?name=Zo\xC3\xAB",
                 u"https://example.org/?name=Zo\u00EB"},
        LinkCase{"ThreeByteCharacters", "id=\xE5\xAF\xBF\xE5\x8F\xB8", u"id=\u5BFF\u53F8"},
        // Outside the basic plane: a surrogate pair, which modified UTF-8 spells differently.
        LinkCase{"FourByteCharacter", "id=\xF0\x9F\x8D\xA3", u"id=\U0001F363"},
        LinkCase{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        LinkCase{"InvalidByte", "id=\xFF", u"id=\uFFFD"},
        LinkCase{"LoneContinuationByte", "\x80x", u"\uFFFDx"},
        LinkCase{"TruncatedAtTheEnd", "ab\xE5\xAF", u"ab\uFFFD"},
        LinkCase{"TruncatedBeforeAscii", "\xE5\xAFz", u"\uFFFDz"},
        LinkCase{"OverlongEncoding", "\xC0\xAF", u"\uFFFD\uFFFD"},
        LinkCase{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        LinkCase{"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });
