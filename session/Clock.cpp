#include "session/Clock.h"

#include <QDateTime>

LocalTime SystemLocalTime() {
    // Qt's local time: the same reading of the system's zone on every platform.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}
