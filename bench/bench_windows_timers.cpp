// The system's own timers, without Qt or this program's code: what one wait of each kind costs in
// CPU time. Under wine a multimedia timer (what Qt's precise timers are on Windows) costs about a
// millisecond of CPU per wait, its timer thread spinning up to the due time; a high-resolution
// waitable timer and Sleep cost nothing measurable. Windows only.
#include <cstdio>
#include <initializer_list>

#include <windows.h>
#include <mmsystem.h>

namespace {

double ProcessCpuMs() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto ms = [](FILETIME time) { return double((ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

double NowMs() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1e3 * double(count.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main() {
    const HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE waitable = CreateWaitableTimerExW(nullptr, nullptr, 0x2 /* high resolution */, TIMER_ALL_ACCESS);
    if (!waitable) waitable = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    std::printf("%-26s %8s %6s %13s %13s %8s\n", "timer", "wait ms", "runs", "wall ms/wait", "cpu ms/wait", "cpu %");
    for (const int waitMs : {2, 10}) {
        const int runs = 200;
        for (const char* kind : {"multimedia (timeSetEvent)", "waitable, high resolution", "Sleep"}) {
            const double cpuStart = ProcessCpuMs(), wallStart = NowMs();
            for (int i = 0; i < runs; ++i) {
                if (kind[0] == 'm') {
                    timeSetEvent(UINT(waitMs), 1, LPTIMECALLBACK(done), 0, TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
                    WaitForSingleObject(done, INFINITE);
                } else if (kind[0] == 'w') {
                    LARGE_INTEGER due;
                    due.QuadPart = -10000LL * waitMs;
                    SetWaitableTimer(waitable, &due, 0, nullptr, nullptr, FALSE);
                    WaitForSingleObject(waitable, INFINITE);
                } else {
                    Sleep(DWORD(waitMs));
                }
            }
            const double cpuMs = ProcessCpuMs() - cpuStart, wallMs = NowMs() - wallStart;
            std::printf("%-26s %8d %6d %13.3f %13.3f %8.2f\n", kind, waitMs, runs, wallMs / runs, cpuMs / runs,
                        100.0 * cpuMs / wallMs);
        }
    }
    return 0;
}
