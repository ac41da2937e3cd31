// The game as its own host, with no Java VM in the process: store links opened through the
// platform (the headless backend stands in for the system's browser) or refused, the store page
// rated and shared, and ad calls that only log.
#include "host/StandaloneHost.h"

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "core/DesignArea.h"
#include "engine/headless/TestDriver.h"
#include "host/NativeUtils.h"

namespace {

struct LinkCase {
    const char* link;
    const char* opens;  // nullptr: refused
};

// Both link tests walk this table, so a new row is checked against the address check and against
// the real open path. The scheme matches in either case, and an accepted web address comes back
// unchanged, while a market details link keeps its whole query:
// id=org.example.other&referrer=banner lands intact behind the store's web address. Refused rows
// include other schemes, a space, tab or newline inside the link, a missing host and an empty id.
const LinkCase kLinks[] = {
    {"https://example.org/app?id=1", "https://example.org/app?id=1"},
    {"http://example.org", "http://example.org"},
    {"HTTPS://Example.org/", "HTTPS://Example.org/"},
    {"https://example.org/?name=Zo\xC3\xAB", "https://example.org/?name=Zo\xC3\xAB"},
    {"market://details?id=org.example.other", "https://play.google.com/store/apps/details?id=org.example.other"},
    {"MARKET://details?id=org.example.other&referrer=banner",
     "https://play.google.com/store/apps/details?id=org.example.other&referrer=banner"},
    {"javascript:alert(1)", nullptr},
    {"JavaScript:alert(1)", nullptr},
    {" javascript:alert(1)", nullptr},
    {"java\tscript:alert(1)", nullptr},
    {"https://example.org/\njavascript:alert(1)", nullptr},
    {"file:///etc/passwd", nullptr},
    {"intent://details?id=org.example#Intent;scheme=market;end", nullptr},
    {"data:text/html,<script>alert(1)</script>", nullptr},
    {"store://app/org.example.other", nullptr},
    {"market://search?q=puzzle", nullptr},
    {"market://details?id=", nullptr},
    {"//example.org/app", nullptr},
    {"https:", nullptr},
    {"https:///etc/passwd", nullptr},
    {"http://exa mple.org", nullptr},
    {"", nullptr},
};

TEST(StandaloneHost, OnlyWebAddressesAreOpenedAndStoreLinksBecomeTheirWebPage) {
    for (const LinkCase& c : kLinks) {
        SCOPED_TRACE(c.link);
        const std::optional<std::string> address = StandaloneHost::webAddressFor(c.link);
        if (c.opens) {
            // ASSERT ends the test here, because the next line dereferences the optional and must
            // not run on an empty one.
            ASSERT_TRUE(address.has_value());
            EXPECT_EQ(*address, c.opens);
        } else {
            // The streamed *address is evaluated only when the expectation fails, which is exactly
            // when the optional holds a value.
            EXPECT_FALSE(address.has_value()) << *address;
        }
    }
}

TEST(StandaloneHost, AStoreLinkOpensThroughThePlatformOrIsRefusedInOneLogLine) {
    for (const LinkCase& c : kLinks) {
        SCOPED_TRACE(c.link);
        // A new driver for each link gives an empty log and an empty list of opened addresses, so
        // the count of one line below belongs to this link alone.
        engine::TestDriver driver{kDesignArea};
        ASSERT_TRUE(StandaloneHost::isActive()) << "this process has no Java VM";
        NativeUtils::getOtherApp(c.link);
        // Must stop the test on failure, since the next line reads element 0.
        ASSERT_EQ(driver.log().lines().size(), 1u);
        const std::string& line = driver.log().lines()[0];
        if (c.opens) {
            EXPECT_EQ(driver.backend().openedUrls(), std::vector<std::string>{c.opens});
            EXPECT_EQ(line, std::string("host: opened the store link ") + c.opens);
        } else {
            EXPECT_TRUE(driver.backend().openedUrls().empty());
            // rfind with start position 0 can match only at the front, so a result of 0 means the
            // line begins with this text.
            EXPECT_EQ(line.rfind("host: refused the store link \"", 0), 0u) << line;
            // The table holds refused links with a raw tab and a raw newline; neither character
            // may reach the log, or one refusal could read as two lines.
            EXPECT_EQ(line.find_first_of("\t\n"), std::string::npos) << "the link cannot break the log line";
        }
    }
}

TEST(StandaloneHost, RatingOpensTheGameStorePageAndTheInvitationSharesIt) {
    engine::TestDriver driver{kDesignArea};
    NativeUtils::rateApp();
    NativeUtils::inviteFB();
    // Opening and sharing are recorded in separate lists, so one entry in each shows that neither
    // call also did the other's work.
    EXPECT_EQ(driver.backend().openedUrls(), std::vector<std::string>{build_settings::kStorePage});
    EXPECT_EQ(driver.backend().sharedUrls(), std::vector<std::string>{build_settings::kStorePage});
    const std::vector<std::string> expected = {
        std::string("host: opened the game's store page ") + build_settings::kStorePage,
        std::string("host: copied the invitation ") + build_settings::kStorePage,
    };
    EXPECT_EQ(driver.log().lines(), expected);
    ASSERT_TRUE(StandaloneHost::webAddressFor(build_settings::kStorePage)) << "the store page is a web address";
}

TEST(StandaloneHost, AdCallsOnlyLogOneLineEach) {
    engine::TestDriver driver{kDesignArea};
    // setup() is logged under the name initAds, so the expected text differs from the method
    // called here.
    NativeUtils::setup();
    NativeUtils::showAd();
    NativeUtils::hideAd();
    NativeUtils::showInterstitialAd();
    const std::vector<std::string> expected = {"host: no ads here (initAds)", "host: no ads here (showAd)",
                                               "host: no ads here (hideAd)", "host: no ads here (showInterstitialAd)"};
    EXPECT_EQ(driver.log().lines(), expected);
    EXPECT_TRUE(driver.backend().openedUrls().empty());
    EXPECT_TRUE(driver.backend().sharedUrls().empty());
}

TEST(StandaloneHost, WithoutAPlatformALinkIsNotOpenedAndSaysSo) {
    // Only the log is captured and no TestDriver is created, so there is no backend to open the
    // link. The address itself is acceptable, hence "could not open" and not "refused".
    engine::LogCapture log;
    NativeUtils::getOtherApp("https://example.org/");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"host: could not open the store link https://example.org/"});
}

}  // namespace
