#include "device/StopSignals.h"

#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
int wakeDescriptor = -1;

// Async-signal-safe only: a flag and a write to the eventfd.
extern "C" void OnStopSignal(int signal) {
    const int savedErrno = errno;
    if (caughtSignal == 0) caughtSignal = signal;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeDescriptor, &one, sizeof one);
    errno = savedErrno;
}

sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void CatchStopSignals() {
    if (wakeDescriptor >= 0) return;
    wakeDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_mask = StopSignalSet();  // one handler at a time: the first signal is the one kept
    // Output and reads go on after the handler; the waits look at the flag themselves.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        // A signal ignored at the start (nohup, a background job) stays ignored.
        if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
}

int CaughtStopSignal() { return caughtSignal; }

std::unique_ptr<QObject> NotifyOnStopSignal(std::function<void()> onStop) {
    if (wakeDescriptor < 0) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(wakeDescriptor, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), std::move(onStop));
    return notifier;
}

void ThrowIfStopRequested() {
    const int signal = caughtSignal;
    if (signal == 0 || QThread::currentThread()->loopLevel() > 0) return;
    throw StopRequested{signal};
}

void KeepStopSignalsFromThisThread() {
    const sigset_t set = StopSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

std::optional<std::string> ReadInputLine() {
    std::string line;
    for (;;) {
        if (caughtSignal != 0) {
            ThrowIfStopRequested();
            return std::nullopt;  // inside an event loop: the wait running it throws
        }
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}};
        if (poll(watched, wakeDescriptor >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[1].revents != 0) continue;
        char byte = 0;
        const ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        if (byte == '\n') return line;
        line += byte;
    }
    // The end of the input; a last line without its newline still counts.
    if (line.empty()) return std::nullopt;
    return line;
}
