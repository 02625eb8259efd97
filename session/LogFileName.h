#pragma once
#include <string>

#include "session/Clock.h"

// "[2017-03-09]_Quenlark_log.txt": year without leading zeros, month and day as written by the clock.
// The activity log writes the day's file under this name; the file layout checks it at the start.
std::string LogFileName(const LocalTime& time);
