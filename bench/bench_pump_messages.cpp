// How exactly the pumped wait keeps its time, and what it costs while it waits.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "device/PumpMessages.h"

namespace {

// Process CPU time in milliseconds. Only the difference between two calls is used.
double ProcessCpuMs() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::printf("%8s %6s %14s %13s %16s\n", "wait ms", "runs", "median over ms", "worst over ms", "cpu % of wait");
    // Short waits run 200 times each. The 200 ms wait runs 15 times, about 3 s in all.
    for (const int waitMs : {2, 10, 200}) {
        const int runs = waitMs >= 200 ? 15 : 200;
        std::vector<double> overshoot;
        const double cpuStart = ProcessCpuMs();
        QElapsedTimer total;
        total.start();
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer clock;
            clock.start();
            PumpMessagesFor(waitMs);
            // Overshoot is the measured time minus the requested time; a wait that returns early
            // gives a negative value.
            overshoot.push_back(clock.nsecsElapsed() / 1e6 - waitMs);
        }
        const double cpuMs = ProcessCpuMs() - cpuStart;
        const double wallMs = total.nsecsElapsed() / 1e6;
        // After sorting, the middle element is the median (index 100 of 200 runs) and the last is
        // the worst.
        std::sort(overshoot.begin(), overshoot.end());
        // The CPU percentage covers the whole batch of runs, not one wait.
        std::printf("%8d %6d %14.3f %13.3f %16.2f\n", waitMs, runs, overshoot[overshoot.size() / 2], overshoot.back(),
                    100.0 * cpuMs / wallMs);
    }
    return 0;
}
