#include "session/Clock.h"

#include <QDateTime>

namespace {
std::function<LocalTime()>& TestClock() {
    static std::function<LocalTime()> clock;
    return clock;
}
}  // namespace

void SetClockForTests(std::function<LocalTime()> clock) { TestClock() = std::move(clock); }

LocalTime NowLocal() {
    if (TestClock()) return TestClock()();
    // Qt's local time: the same reading of the system's zone on every platform.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}
