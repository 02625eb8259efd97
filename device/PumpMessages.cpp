#include "device/PumpMessages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <optional>

#include "device/LoopTimer.h"
#include "device/StopSignals.h"

namespace {
// How many of our own dispatches run on the stack (processEvents has no loop level of its own):
// an event handler they call must not be left by StopRequested.
int dispatching = 0;

void DispatchPending() {
    ++dispatching;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --dispatching;
}

void ThrowIfStopRequestedOutsideDispatch() {
    if (dispatching == 0) ThrowIfStopRequested();
}
}  // namespace

void Waits::For(int milliseconds) const {
    if (milliseconds <= 0) return;
    if (replacement_) {
        replacement_(milliseconds);
        return;
    }
    PumpMessagesFor(milliseconds);
}

void PumpMessagesFor(int milliseconds) {
    if (milliseconds <= 0) return;
    // A nested loop dispatches everything the outer loop would, and sleeps in between;
    // a timer ends it on time, a stop signal at once.
    if (CaughtStopSignal() == 0) {
        QEventLoop loop;
        const auto timer = QuitLoopAfter(loop, milliseconds);
        const auto stop = NotifyOnStopSignal([&loop] { loop.quit(); });
        loop.exec(QEventLoop::AllEvents);
    }
    ThrowIfStopRequestedOutsideDispatch();
}

void PumpSchedule::Wait(int milliseconds) {
    if (milliseconds <= 0) return;
    if (waits_.Replaced()) {
        waits_.For(milliseconds);
        return;
    }
    using namespace std::chrono;
    const long long now = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    if (startNs_ < 0) startNs_ = now;
    dueNs_ += milliseconds * 1000000LL;
    const long long remainingNs = startNs_ + dueNs_ - now;
    // Always dispatch what is waiting, even when this step is already due.
    DispatchPending();
    if (remainingNs > 0) PumpMessagesFor(int((remainingNs + 999999) / 1000000));
    ThrowIfStopRequestedOutsideDispatch();
}
