#include "device/LoopTimer.h"

#include <QEventLoop>
#include <QObject>

#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

// The timer's completion routine runs on the thread that armed it, inside Qt's alertable wait for
// messages: the loop is quit there, with no thread and no message of its own.
void CALLBACK QuitLoop(void* loop, DWORD, DWORD) { static_cast<QEventLoop*>(loop)->quit(); }

class WaitableQuit : public QObject {
public:
    explicit WaitableQuit(HANDLE timer) : timer_(timer) {}
    // Cancelling also takes back a completion routine already queued and not yet run.
    ~WaitableQuit() override {
        CancelWaitableTimer(timer_);
        CloseHandle(timer_);
    }

private:
    HANDLE timer_;
};

}  // namespace

std::unique_ptr<QObject> QuitLoopAfter(QEventLoop& loop, int milliseconds) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    // Systems before Windows 10 1803 have no high-resolution form: the ordinary one still sleeps.
    if (!timer) timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    LARGE_INTEGER due{};
    due.QuadPart = -10000LL * milliseconds;  // relative, in 100 ns
    if (timer && SetWaitableTimer(timer, &due, 0, QuitLoop, &loop, FALSE)) return std::make_unique<WaitableQuit>(timer);
    if (timer) CloseHandle(timer);
    // No waitable timer to be had: Qt's own.
    return QuitLoopAfterQtTimer(loop, milliseconds);
}
