// The game's one source of the local date, which tests can set.
#pragma once
#include <ctime>

// A calendar day in local time.
struct LocalDate {
    int year;       // the full year, e.g. 2024
    int dayOfYear;  // 0 for 1 January, 365 for 31 December of a leap year
};

class GameClock {
public:
    // Today's date in local time, taken from the set time if there is one, else from the system.
    static LocalDate today();
    // Makes the clock answer `time` (seconds since the epoch) until useSystemTime().
    static void setTime(std::time_t time);
    // Goes back to the system's time.
    static void useSystemTime();
};
