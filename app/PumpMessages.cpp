#include "app/PumpMessages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {
WaitOverride& CurrentOverride() {
    static WaitOverride wait;
    return wait;
}
}  // namespace

void SetWaitOverride(WaitOverride wait) { CurrentOverride() = std::move(wait); }

void PumpMessagesFor(int milliseconds) {
    if (milliseconds <= 0) return;
    if (CurrentOverride()) {
        CurrentOverride()(milliseconds);
        return;
    }
    // A nested loop dispatches everything the outer loop would, and sleeps in between;
    // a precise single shot ends it on time.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::AllEvents);
}
