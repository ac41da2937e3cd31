#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameClock.h"
#include "core/MyUtils.h"
#include "tests/engine/storage/TemporaryStoreTest.h"

namespace {

struct Day {
    int year, month, day;  // a calendar day; month 1..12
};

// Noon of a calendar day in local time, far from any daylight-saving switch at midnight.
std::time_t localNoon(const Day& date) {
    std::tm local{};
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

struct Check {
    Day on;
    int expected;
};

struct DailyCase {
    std::string name;
    std::vector<Check> checks;
    int runStoredAtEnd;
};

void PrintTo(const DailyCase& c, std::ostream* out) { *out << c.name; }

// A store of its own and a clock set by the test, given back to the system afterwards.
class DailyStoreTest : public TemporaryStoreTest {
protected:
    void TearDown() override {
        GameClock::useSystemTime();
        TemporaryStoreTest::TearDown();
    }
};

class DailyCheckTest : public DailyStoreTest, public ::testing::WithParamInterface<DailyCase> {
protected:

    int checkOn(const Day& date) {
        GameClock::setTime(localNoon(date));
        return MyUtils::getHintPlus();
    }
};

}  // namespace

TEST(GameClockTest, GivesTheFullYearAndTheDayOfTheYearFromZero) {
    const struct {
        Day date;
        LocalDate expected;
    } cases[] = {
        {{2024, 1, 1}, {2024, 0}},      {{2024, 2, 29}, {2024, 59}}, {{2024, 12, 31}, {2024, 365}},
        {{2023, 12, 31}, {2023, 364}}, {{2000, 3, 1}, {2000, 60}},  {{1900, 3, 1}, {1900, 59}},
    };
    for (const auto& c : cases) {
        GameClock::setTime(localNoon(c.date));
        const LocalDate today = GameClock::today();
        EXPECT_EQ(today.year, c.expected.year) << c.date.year << "-" << c.date.month << "-" << c.date.day;
        EXPECT_EQ(today.dayOfYear, c.expected.dayOfYear)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
    GameClock::useSystemTime();
}

TEST(GameClockTest, FollowsTheSystemClockWhenNotSet) {
    GameClock::setTime(localNoon({1999, 5, 5}));
    GameClock::useSystemTime();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const LocalDate today = GameClock::today();
    // A check that straddles midnight may see the next day; the year then changes at most once.
    EXPECT_GE(today.year, local.tm_year + 1900);
    EXPECT_LE(today.year, local.tm_year + 1901);
}

TEST_P(DailyCheckTest, CountsTheRunOfConsecutiveDays) {
    const DailyCase& c = GetParam();
    for (size_t i = 0; i < c.checks.size(); ++i) {
        const Check& check = c.checks[i];
        EXPECT_EQ(checkOn(check.on), check.expected) << "check " << i + 1;
        const LocalDate today = GameClock::today();
        EXPECT_EQ(store()->getIntegerForKey("year", -1), today.year) << "check " << i + 1;
        EXPECT_EQ(store()->getIntegerForKey("day", -1), today.dayOfYear) << "check " << i + 1;
    }
    EXPECT_EQ(store()->getIntegerForKey("numberDay", -1), c.runStoredAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DailyCheckTest,
    ::testing::Values(
        DailyCase{"FirstCheckEver", {{{2024, 6, 1}, 1}}, 1},
        DailyCase{"ThreeDaysInARow", {{{2024, 6, 1}, 1}, {{2024, 6, 2}, 2}, {{2024, 6, 3}, 3}}, 3},
        DailyCase{"FourthDayAndLater",
                  {{{2024, 6, 1}, 1}, {{2024, 6, 2}, 2}, {{2024, 6, 3}, 3}, {{2024, 6, 4}, 4},
                   {{2024, 6, 5}, 5}},
                  5},
        DailyCase{"RunOverTheEndOfAMonth", {{{2023, 2, 28}, 1}, {{2023, 3, 1}, 2}}, 2},
        // A second check on one day gives nothing and keeps the run for the next day.
        DailyCase{"SecondCheckOnTheSameDay", {{{2024, 6, 1}, 1}, {{2024, 6, 1}, 0}}, 1},
        DailyCase{"SameDayThenTheNextDay",
                  {{{2024, 6, 1}, 1}, {{2024, 6, 2}, 2}, {{2024, 6, 2}, 0}, {{2024, 6, 2}, 0},
                   {{2024, 6, 3}, 3}},
                  3},
        DailyCase{"DayMissed", {{{2024, 6, 1}, 1}, {{2024, 6, 2}, 2}, {{2024, 6, 4}, 1}}, 1},
        DailyCase{"LeapYearEndToNewYear", {{{2024, 12, 30}, 1}, {{2024, 12, 31}, 2}, {{2025, 1, 1}, 3}}, 3},
        // The last day of a common year is day 364, which the rule does not carry over.
        DailyCase{"CommonYearEndToNewYear", {{{2023, 12, 31}, 1}, {{2024, 1, 1}, 1}}, 1},
        DailyCase{"NewYearAfterAMissedLeapYearEnd", {{{2024, 12, 30}, 1}, {{2025, 1, 1}, 1}}, 1},
        DailyCase{"ClockSetBackADay", {{{2024, 6, 1}, 1}, {{2024, 6, 2}, 2}, {{2024, 6, 1}, 1}}, 1},
        DailyCase{"ClockSetBackAYear", {{{2024, 6, 1}, 1}, {{2023, 6, 2}, 1}}, 1},
        DailyCase{"SameDayOfTheNextYear", {{{2023, 6, 1}, 1}, {{2024, 5, 31}, 1}, {{2024, 6, 1}, 2}}, 2},
        DailyCase{"NextDayOfTheYearInAnotherYear", {{{2023, 6, 1}, 1}, {{2024, 6, 1}, 1}}, 1}),
    [](const auto& info) { return info.param.name; });

// A store written before same-day checks kept the run holds 0; the next day starts afresh.
TEST_F(DailyStoreTest, AZeroRunLeftBySameDayCheckStartsAgainAtOne) {
    GameClock::setTime(localNoon({2024, 6, 2}));
    const LocalDate today = GameClock::today();
    store()->setIntegerForKey("numberDay", 0);
    store()->setIntegerForKey("year", today.year);
    store()->setIntegerForKey("day", today.dayOfYear - 1);
    EXPECT_EQ(MyUtils::getHintPlus(), 1);
    EXPECT_EQ(store()->getIntegerForKey("numberDay", -1), 1);
}

// The check keeps what it needs in the store, so a run survives the end of the process.
TEST_F(DailyStoreTest, TheRunSurvivesARestart) {
    GameClock::setTime(localNoon({2024, 6, 1}));
    EXPECT_EQ(MyUtils::getHintPlus(), 1);
    reopen();
    GameClock::setTime(localNoon({2024, 6, 2}));
    EXPECT_EQ(MyUtils::getHintPlus(), 2);
    reopen();
    GameClock::setTime(localNoon({2024, 6, 2}));
    EXPECT_EQ(MyUtils::getHintPlus(), 0);
}
