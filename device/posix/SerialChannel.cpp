#include "device/posix/SerialChannel.h"

#include <QCoreApplication>
#include <QObject>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "device/StopSignals.h"

namespace {

constexpr std::size_t kReadChunk = 2048;

speed_t SpeedOf(int baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B0;
    }
}

tcflag_t SizeOf(int byteSize) {
    switch (byteSize) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        case 8: return CS8;
        default: return 0;
    }
}

// The system's reason for a failed open, in the words a dealer needs to act on it.
std::string OpenFailureText(int error) {
    switch (error) {
        case ENOENT: return "missing";
        case EACCES:
        case EPERM: return "permission denied";
        case EBUSY:
        case EWOULDBLOCK: return "busy (in use by another program)";
        case ENOTTY:
        case EISDIR: return "not a serial device";
        default: return std::strerror(error);
    }
}

long long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

struct SerialChannel::Port {
    int fd = -1;
    int wakeFd = -1;
    int writeMsPerByte = 0;
    bool owned = false;  // locked and configured by us: only then is the tty ours to reset
    std::optional<termios> before;  // the line as we found it, given back at close
    SerialWatchOutput* output = nullptr;
    BeforeReadHook beforeRead;
    std::string devicePath;
    std::atomic<bool> watching{false};
    std::thread watchThread;

    // Watch thread: hands a notification to the user-interface thread.
    void Post(QEvent* event) { output->Post(event); }

    ~Port() {
        if (watchThread.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
            watchThread.join();
        }
        if (fd >= 0) {
            if (owned) {
                tcflush(fd, TCIOFLUSH);
                // A console or another program's line must not stay raw after a probe or a connection.
                if (before) tcsetattr(fd, TCSANOW, &*before);
                ioctl(fd, TIOCNXCL);  // the flag outlives this descriptor while someone else holds the tty
            }
            ::close(fd);
        }
        if (wakeFd >= 0) ::close(wakeFd);
    }
};

SerialChannel::SerialChannel() = default;

std::unique_ptr<SerialTransport> MakeSerialTransport() { return std::make_unique<SerialChannel>(); }

SerialChannel::~SerialChannel() { close(); }


void SerialChannel::SetBeforeReadHook(BeforeReadHook hook) { beforeRead_ = std::move(hook); }

bool SerialChannel::running() const { return port_ != nullptr; }

bool SerialChannel::watching() const { return port_ && port_->watching.load(std::memory_order_acquire); }

std::string SerialDevicePath(const std::string& portName) {
    return portName.starts_with('/') ? portName : "/dev/" + portName;
}

std::string TypedPortName(const std::string& portName) {
    if (portName.starts_with('/') || portName.find('/') == std::string::npos) return portName;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return portName;  // open() still takes it from there
    return std::string(folder) + (std::string_view(folder) == "/" ? "" : "/") + portName;
}

bool SerialChannel::open(const std::string& portName, int baud, int byteSize, int stopBits, int parity) {
    close();  // one port, one watch thread
    devicePath_ = SerialDevicePath(portName);
    openFailure_.clear();
    // Every failure below leaves errno at its cause.
    const auto failed = [this] {
        openFailure_ = OpenFailureText(errno);
        return false;
    };

    const speed_t speed = SpeedOf(baud);
    const tcflag_t size = SizeOf(byteSize);
    if (speed == B0 || size == 0 || stopBits < 0 || stopBits > 2 || parity < 0 || parity > 4) {
        openFailure_ = "line settings not supported";
        return false;
    }

    auto port = std::make_unique<Port>();
    port->devicePath = devicePath_;
    port->output = &output_;
    port->beforeRead = beforeRead_;
    port->writeMsPerByte = 19200 / baud;

    port->fd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (port->fd < 0) return failed();
    // Exclusive: TIOCEXCL keeps other openers out (except privileged ones), the lock covers those.
    if (flock(port->fd, LOCK_EX | LOCK_NB) != 0) return failed();
    port->owned = true;

    termios tio{};
    if (tcgetattr(port->fd, &tio) != 0) return failed();
    port->before = tio;
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    tio.c_cflag |= size | CLOCAL | CREAD;
    if (stopBits != 0) tio.c_cflag |= CSTOPB;  // one and a half exists only for 5 bits: take two
    switch (parity) {
        case 1: tio.c_cflag |= PARENB | PARODD; break;
        case 2: tio.c_cflag |= PARENB; break;
        case 3: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
        case 4: tio.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;  // a read returns at once with what is buffered
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return failed();
    if (tcsetattr(port->fd, TCSANOW, &tio) != 0) return failed();
    ioctl(port->fd, TIOCEXCL);
    tcflush(port->fd, TCIOFLUSH);
    // A CDC programmer sends only with DTR raised; a pty has no modem lines, so failure is fine.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(port->fd, TIOCMBIS, &lines);

    port->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (port->wakeFd < 0) return failed();

    if (!StartWatchThread(port->watchThread, port->watching, [this, raw = port.get()] { WatchComm(*raw); }))
        return false;  // the port closes with `port`
    port_ = std::move(port);
    return true;
}

int SerialChannel::write(const std::string& bytes) {
    if (!port_ || bytes.empty()) return 0;
    const int fd = port_->fd;
    // The whole buffer within its per-byte timeout (none when the rate leaves no time per byte).
    const long long deadline = port_->writeMsPerByte > 0
                                   ? NowMs() + static_cast<long long>(port_->writeMsPerByte) * bytes.size()
                                   : -1;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return 0;
        int waitMs = -1;
        if (deadline >= 0) {
            const long long left = deadline - NowMs();
            if (left <= 0) break;
            waitMs = static_cast<int>(left);
        }
        pollfd out{fd, POLLOUT, 0};
        const int r = poll(&out, 1, waitMs);
        if (r < 0 && errno != EINTR) break;
        if (r > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return 0;
    }
    return static_cast<int>(done);
}

void SerialChannel::close() {
    // Port's destructor wakes and joins the watch thread before it closes the descriptor.
    port_.reset();
}

void SerialChannel::WatchComm(Port& port) {
    KeepStopSignalsFromThisThread();
    char buffer[kReadChunk];
    bool gone = false;
    for (;;) {
        pollfd fds[2] = {{port.fd, POLLIN, 0}, {port.wakeFd, POLLIN, 0}};
        const int r = poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            port.Post(new ChannelMessageEvent(kWatchThreadErrorMessage + port.devicePath));
            break;
        }
        if (fds[1].revents) break;  // close
        const short events = fds[0].revents;
        if (events == 0) continue;
        if (port.beforeRead) port.beforeRead(port.fd);

        // Everything the driver holds now, in reads of at most 2048, then one notification.
        for (;;) {
            const ssize_t n = ::read(port.fd, buffer, sizeof buffer);
            if (n > 0) {
                output_.Received(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // EIO, ENXIO, ENODEV: unplugged; any other lasting error ends reading the same way,
            // or poll would report it again at once.
            if (n < 0 && errno != EAGAIN) gone = true;
            break;
        }
        if (events & POLLIN) port.Post(new QEvent(kReceiveNotification));
        // A hang-up is the device leaving; a read of 0 bytes alone is only an idle port.
        if (events & (POLLHUP | POLLERR | POLLNVAL)) gone = true;
        if (gone) {
            port.Post(new QEvent(kDeviceGoneNotification));
            break;
        }
    }
    port.watching.store(false, std::memory_order_release);
}
