// Named pipes are a POSIX matter: the Windows test programs leave this file out.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "support/TestSupport.h"

bool ReturnsDespitePipeAt(const std::string& path, const std::function<void()>& call) {
    if (mkfifo(path.c_str(), 0644) != 0) return false;
    // A writer released by the watchdog must see a broken pipe as an error, not die of it.
    const auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> released = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (finished.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) return;
        released = true;
        // Opening both ends never blocks, and it wakes an open() waiting for the other side; closed
        // again at once, a read then sees the end of the pipe.
        while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            if (const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK); fd >= 0) ::close(fd);
        }
    });
    call();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
    std::signal(SIGPIPE, previousHandler);
    return !released;
}
