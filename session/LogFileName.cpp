/*
 * Formats a local date into the day's activity log file name.
 */
#include "session/LogFileName.h"

#include <cstdio>

std::string LogFileName(const LocalTime& time) {
    char name[64];
    std::snprintf(name, sizeof name, "[%d-%02d-%02d]_Quenlark_log.txt", time.year, time.month, time.day);
    return name;
}
