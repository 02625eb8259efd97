#include "session/Clock.h"

#include <ctime>

namespace {
std::function<LocalTime()>& TestClock() {
    static std::function<LocalTime()> clock;
    return clock;
}
}  // namespace

void SetClockForTests(std::function<LocalTime()> clock) { TestClock() = std::move(clock); }

LocalTime NowLocal() {
    if (TestClock()) return TestClock()();
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}
