#pragma once
#include <functional>

// Local wall-clock time as the log needs it; tests set their own.
struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

LocalTime NowLocal();
// An empty function restores the system clock.
void SetClockForTests(std::function<LocalTime()> clock);
