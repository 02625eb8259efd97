// The pumped wait on Windows: its nested loop is ended by a waitable timer's completion routine,
// which runs only when the thread sleeps in Qt's alertable wait. These check that the wait ends in
// the cases where the thread might not sleep, and that nested waits keep their own ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "device/PumpMessages.h"

namespace {

// Keeps the event queue from ever running dry: each step posts the next one, until stopped or a
// cap on the steps ends it (the cap only keeps a broken wait from hanging the run).
struct Flood {
    int steps = 0;
    bool stopped = false;
    bool capped = false;
    void Step() {
        if (stopped) return;
        if (++steps >= 2000000) {
            capped = true;
            return;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { Step(); }, Qt::QueuedConnection);
    }
};

TEST(Win32Wait, EndsWhileTheQueueNeverRunsDry) {
    Flood flood;
    flood.Step();
    PumpMessagesFor(30);
    const bool endedDuringFlood = !flood.capped;
    flood.stopped = true;
    EXPECT_TRUE(endedDuringFlood) << "the wait ended only once " << flood.steps << " posted steps had run out";
    EXPECT_GT(flood.steps, 1);  // the wait dispatched them meanwhile
}

TEST(Win32Wait, NestedWaitsEachKeepTheirOwnEnd) {
    // The outer wait's end falls inside the inner wait: the inner one still runs its full length,
    // then the outer one returns at once.
    struct Case {
        int outerMs;
        int innerMs;
    };
    for (const Case c : {Case{10, 60}, Case{60, 10}}) {
        bool innerDone = false;
        qint64 innerElapsed = -1;
        QTimer::singleShot(0, [&] {
            QElapsedTimer clock;
            clock.start();
            PumpMessagesFor(c.innerMs);
            innerElapsed = clock.elapsed();
            innerDone = true;
        });
        PumpMessagesFor(c.outerMs);
        EXPECT_TRUE(innerDone) << c.outerMs << "/" << c.innerMs;
        // A timer's own rounding may end a wait a millisecond before the steady clock says.
        EXPECT_GE(innerElapsed, c.innerMs - 1) << c.outerMs << "/" << c.innerMs;
    }
}

TEST(Win32Wait, ShortWaitsInARowNeverEndEarly) {
    // Each wait has its own timer: one left armed, or a completion routine left queued, would end a
    // later wait before its time.
    int early = 0;
    for (int i = 0; i < 100; ++i) {
        const int ms = 2 + i % 3;
        QElapsedTimer clock;
        clock.start();
        PumpMessagesFor(ms);
        if (clock.elapsed() < ms - 1) ++early;
    }
    EXPECT_EQ(early, 0);
}

}  // namespace
