// Ctrl-C on Windows: the console's control event ends a command through its normal path, as SIGINT
// does on Linux. A program of its own, as the stop it takes is the process's for good.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <csignal>

#include <windows.h>

#include "device/PumpMessages.h"
#include "device/StopSignals.h"

namespace {

TEST(Win32Stop, CtrlCWakesTheWaitAndEndsTheCommandsWaits) {
    // A console of its own, with Ctrl-C processing on (a test runner may start it without a console,
    // or with Ctrl-C ignored as a background job is).
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    ASSERT_TRUE(SetConsoleCtrlHandler(nullptr, FALSE));
    CatchStopSignals();
    ASSERT_EQ(CaughtStopSignal(), 0);
    QEventLoop loop;
    bool woken = false;
    const auto stop = NotifyOnStopSignal([&] {
        woken = true;
        loop.quit();
    });
    ASSERT_NE(stop, nullptr);
    // The fallback only keeps a broken notifier from stopping the run; it is no measure of time.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, [] { GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); });
    loop.exec();
    EXPECT_TRUE(woken);
    EXPECT_EQ(CaughtStopSignal(), SIGINT);
    // Every later wait of the command ends at once with StopRequested, which unwinds it.
    EXPECT_THROW(PumpMessagesFor(60000), StopRequested);
    // Without the stop this would wait for a line typed on the console.
    if (CaughtStopSignal() != 0) {
        EXPECT_THROW(ReadInputLine(), StopRequested);
    }
}

}  // namespace
