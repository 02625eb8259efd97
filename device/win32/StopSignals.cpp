#include "device/StopSignals.h"

#include <QThread>
#include <QWinEventNotifier>
#include <atomic>
#include <csignal>
#include <deque>
#include <mutex>
#include <thread>

#include <windows.h>

namespace {

std::atomic<int> caughtSignal{0};
// Set (manual reset) once a stop came: the waits watch it.
HANDLE wakeEvent = nullptr;

// The console's control events run this on a thread of their own. The first is noted and the
// waits are woken; a second of the same kind goes on to the default handler, which ends the
// program at once.
BOOL WINAPI OnConsoleControl(DWORD kind) {
    const int signal = kind == CTRL_C_EVENT ? SIGINT : SIGTERM;
    int expected = 0;
    if (!caughtSignal.compare_exchange_strong(expected, signal) && expected == signal) return FALSE;
    SetEvent(wakeEvent);
    if (kind == CTRL_CLOSE_EVENT || kind == CTRL_LOGOFF_EVENT || kind == CTRL_SHUTDOWN_EVENT) {
        // The system ends the process when this returns: give the main thread its moment to put
        // the port back and release its lock.
        Sleep(2000);
    }
    return TRUE;
}

// Lines typed on stdin, read by a thread of their own: a console or a pipe cannot be waited on
// together with the stop event, a thread blocked in ReadFile can.
struct InputReader {
    std::mutex mutex;
    std::deque<std::optional<std::string>> lines;  // nullopt: the end of the input
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    InputReader() {
        std::thread([this] { Run(); }).detach();  // lives as long as the program's stdin
    }
    void Run() {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        std::string line;
        for (;;) {
            char byte = 0;
            DWORD count = 0;
            if (!ReadFile(input, &byte, 1, &count, nullptr) || count == 0) break;
            if (byte == '\n') {
                // A console ends a typed line with \r\n.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                Push(std::move(line));
                line.clear();
            } else {
                line += byte;
            }
        }
        // A last line without its newline still counts.
        if (!line.empty()) Push(std::move(line));
        Push(std::nullopt);
    }
    void Push(std::optional<std::string> line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
        SetEvent(ready);
    }
    std::optional<std::optional<std::string>> Take() {
        std::lock_guard lock(mutex);
        if (lines.empty()) {
            ResetEvent(ready);
            return std::nullopt;
        }
        auto line = std::move(lines.front());
        // The end stays for every later call.
        if (line) lines.pop_front();
        return line;
    }
};

}  // namespace

void CatchStopSignals() {
    if (wakeEvent) return;
    wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

int CaughtStopSignal() { return caughtSignal.load(); }

std::unique_ptr<QObject> NotifyOnStopSignal(std::function<void()> onStop) {
    if (!wakeEvent) return nullptr;
    auto notifier = std::make_unique<QWinEventNotifier>(wakeEvent);
    QObject::connect(notifier.get(), &QWinEventNotifier::activated, notifier.get(), std::move(onStop));
    return notifier;
}

void ThrowIfStopRequested() {
    const int signal = caughtSignal.load();
    if (signal == 0 || QThread::currentThread()->loopLevel() > 0) return;
    throw StopRequested{signal};
}

// Console control events never land on a worker thread's own code: nothing to keep away.
void KeepStopSignalsFromThisThread() {}

std::optional<std::string> ReadInputLine() {
    static InputReader reader;
    for (;;) {
        if (caughtSignal.load() != 0) {
            ThrowIfStopRequested();
            return std::nullopt;  // inside an event loop: the wait running it throws
        }
        if (auto line = reader.Take()) return *line;
        const HANDLE waits[2] = {reader.ready, wakeEvent};
        WaitForMultipleObjects(wakeEvent ? 2 : 1, waits, FALSE, INFINITE);
    }
}
