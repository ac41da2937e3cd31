/*
 * Answers the local date from one optional override shared by all three methods; the system clock
 * is asked only while that override is empty.
 */
#include "core/GameClock.h"

#include <optional>

namespace {

std::optional<std::time_t>& fixedTime() {
    static std::optional<std::time_t> time;
    return time;
}

}  // namespace

LocalDate GameClock::today() {
    const std::time_t now = fixedTime().value_or(std::time(nullptr));
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_yday};
}

void GameClock::setTime(std::time_t time) { fixedTime() = time; }

void GameClock::useSystemTime() { fixedTime().reset(); }
