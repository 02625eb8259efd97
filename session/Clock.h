#pragma once
#include <functional>

// Local wall-clock time as the log needs it.
struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// Where the time comes from: the system's local time in the program, a clock of their own in tests.
using WallClock = std::function<LocalTime()>;
LocalTime SystemLocalTime();
