#include "core/GameClock.h"
#include "core/MyUtils.h"
#include "engine/storage/SettingsStore.h"

namespace {

constexpr const char* kRunKey = "numberDay";
constexpr const char* kYearKey = "year";
constexpr const char* kDayKey = "day";
// Day of the year of 31 December in a leap year; a common year's last day is 364.
constexpr int kLastDayOfLeapYear = 365;

}  // namespace

int MyUtils::getHintPlus() {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    const int run = store->getIntegerForKey(kRunKey, 0);
    const int lastYear = store->getIntegerForKey(kYearKey, 0);
    const int lastDay = store->getIntegerForKey(kDayKey, 0);
    const LocalDate today = GameClock::today();

    const bool nextDaySameYear = lastYear == today.year && today.dayOfYear - lastDay == 1;
    const bool newYearsDay =
        today.year - lastYear == 1 && lastDay == kLastDayOfLeapYear && today.dayOfYear == 0;
    const bool sameDay = lastYear == today.year && today.dayOfYear == lastDay;

    int result = 1;
    if (nextDaySameYear || newYearsDay) {
        result = run + 1;
    } else if (sameDay) {
        result = 0;
    }
    // A second check on one day rewards nothing but keeps the run, so that opening the play
    // screen twice a day does not break the run of consecutive days.
    if (!sameDay) store->setIntegerForKey(kRunKey, result);
    store->setIntegerForKey(kYearKey, today.year);
    store->setIntegerForKey(kDayKey, today.dayOfYear);
    return result;
}
