// quenlark-sim: the USB programmer with a pager in its cradle, on a pseudo-terminal, or on the
// gadget side of a real USB link (a gadget's serial port or its HID device).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "sim/ProgrammerSim.h"

namespace {

// 11 * 1e9 / 9600 in integer arithmetic gives 1145833 ns; SendPaced waits this long before each
// byte.
constexpr long kByteNs = 11L * 1000000000L / 9600;  // 11 bits a byte at 9600 baud
// The pause between a frame's arrival and the first byte of its reply, used by Reply.
constexpr long kReplyDelayMs = 3;
// With --split, the pause between the three pieces of a reply.
constexpr long kSplitPauseMs = 40;
// A flood ends by itself, so a run that forgets the simulator cannot fill a disk or a core for ever.
constexpr long long kFloodLimitBytes = 256LL << 20;
constexpr std::chrono::seconds kFloodLimit{20};
// The HID end: the gadget's report length, how long a report may wait for the host, and the pause
// between attempts to open a port that has gone.
constexpr std::size_t kHidReportLength = 64;
constexpr int kHidWriteWaitMs = 1000;
constexpr int kReopenPauseMs = 200;

// The usage text under the name the program was started by: the package installs it as
// quenlark-programmer-simulator.
std::string Usage(const char* argv0) {
    std::string name = argv0 && *argv0 ? argv0 : "quenlark-sim";
    // Keeps only the part after the last slash: "/usr/bin/quenlark-sim" gives "quenlark-sim"; a
    // null or empty argv0 falls back to the default name.
    if (const std::string::size_type slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    // Continuation lines line up under the first option: "usage: " is 7 characters, plus the name
    // and one space, so for quenlark-sim 20 spaces.
    const std::string indent(std::string("usage: ").size() + name.size() + 1, ' ');
    return "usage: " + name + " --model MIRALDOS|TORVEK|PELLWIN|ZUNOVEX|QUENLARK [--version CODE]\n" + indent +
           "[--register FILE] [--device-name NAME] [--link PATH] [--pager MODEL]\n" + indent +
           "[--silent] [--no-soh] [--nul] [--wrong-model WORD] [--success-extra]\n" + indent +
           "[--split] [--unplug-after N] [--flood-after N] [--record FILE]\n" + indent +
           "[--tty PATH | --hidg PATH] [--unplug-on N] [--unplug-mid-reply N] [--udc FILE]\n"
           "Prints the port as its first line, answers the tool until SIGINT or SIGTERM.\n"
           "--tty PATH: serve an existing serial port (a USB gadget's ttyGS) instead of a pty: raw\n"
           "  9600 8N2, opened again after a hang-up.\n"
           "--hidg PATH: serve a USB gadget's HID device: 64-byte output reports in, replies as 64-byte\n"
           "  input reports padded with zeros; opened again when the device comes back.\n"
           "--unplug-on N: pulled out when the Nth frame arrives, before answering it.\n"
           "--unplug-mid-reply N: pulled out halfway through the reply to the Nth frame.\n"
           "--udc FILE: with --tty or --hidg, a removal writes an empty line to FILE (the gadget's\n"
           "  configfs UDC file): a real USB disconnect. Without it the port is only closed.\n"
           "--flood-after N: after the Nth frame, send bytes as fast as the port takes them, ignoring\n"
           "  the baud rate as a faulty programmer does (at most 256 MiB or 20 s).\n"
           "--wrong-model WORD: the pager in the cradle is WORD: READ leads with it and model\n"
           "  queries are answered YES only for it (identify still names the programmer).\n";
}

enum class Endpoint { Pty, Tty, Hidg };

// The parsed command line: the simulator's own options, how it is reached (pty, tty or HID, link,
// registration, record), and the unplug triggers counted in frames.
struct Args {
    SimOptions sim;
    std::string registerFile, deviceName = "USBSER900", linkPath, recordFile;
    Endpoint endpoint = Endpoint::Pty;
    std::string endpointPath, udcFile;
    int unplugOn = -1, unplugMidReply = -1;  // frames; -1 never
};

// Returns false on an unknown option, a missing value, a bad number or a conflict between options;
// main then prints the usage and exits with 2.
bool ParseArgs(int argc, char** argv, Args& args) {
    bool haveModel = false;
    std::string pagerWord;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and steps past it; false when the option
        // is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--model") {
            if (!value(args.sim.programmerWord)) return false;
            haveModel = true;
        } else if (a == "--version") {
            if (!value(args.sim.version)) return false;
        } else if (a == "--register") {
            if (!value(args.registerFile)) return false;
        } else if (a == "--device-name") {
            if (!value(args.deviceName)) return false;
        } else if (a == "--link") {
            if (!value(args.linkPath)) return false;
        } else if (a == "--pager") {
            if (!value(pagerWord)) return false;
        } else if (a == "--record") {
            if (!value(args.recordFile)) return false;
        } else if (a == "--wrong-model") {
            if (!value(args.sim.wrongModel)) return false;
        } else if (a == "--tty" || a == "--hidg") {
            // --tty and --hidg together, or either one given twice, fail: the endpoint must still
            // be the pty when one of them is seen.
            if (args.endpoint != Endpoint::Pty || !value(args.endpointPath)) return false;
            args.endpoint = a == "--tty" ? Endpoint::Tty : Endpoint::Hidg;
        } else if (a == "--udc") {
            if (!value(args.udcFile)) return false;
        } else if (a == "--unplug-after" || a == "--flood-after" || a == "--unplug-on" || a == "--unplug-mid-reply") {
            std::string n;
            if (!value(n)) return false;
            char* end = nullptr;
            const long v = std::strtol(n.c_str(), &end, 10);
            // Rejects an empty value, trailing characters and negatives: "3x" and "-1" both fail.
            if (n.empty() || *end || v < 0) return false;
            int& into = a == "--unplug-after" ? args.sim.unplugAfter
                        : a == "--flood-after" ? args.sim.floodAfter
                        : a == "--unplug-on"   ? args.unplugOn
                                               : args.unplugMidReply;
            into = static_cast<int>(v);
        } else if (a == "--silent") {
            args.sim.silent = true;
        } else if (a == "--no-soh") {
            args.sim.noSoh = true;
        } else if (a == "--nul") {
            args.sim.nul = true;
        } else if (a == "--success-extra") {
            args.sim.successExtra = true;
        } else if (a == "--split") {
            args.sim.split = true;
        } else {
            return false;
        }
    }
    // --model is the only option that must be given.
    if (!haveModel) return false;
    // A gadget's port is the system's own: nothing to link or register; the flood is a pty's only.
    if (args.endpoint != Endpoint::Pty &&
        (!args.linkPath.empty() || !args.registerFile.empty() || args.sim.floodAfter >= 0))
        return false;
    // --udc unbinds a gadget, so with a pty it is refused.
    if (args.endpoint == Endpoint::Pty && !args.udcFile.empty()) return false;
    const std::string& word = args.sim.programmerWord;
    const auto own = ModelFromWord(word);
    // QUENLARK is accepted as a programmer word although ModelFromWord maps it to no pager model.
    if (!own && word != "QUENLARK") return false;
    if (pagerWord.empty()) {
        // Without --pager the cradle holds the programmer's own model; a QUENLARK programmer gets
        // a MIRALDOS pager.
        args.sim.pager = own ? *own : PagerModel::Miraldos;
    } else {
        const auto pager = ModelFromWord(pagerWord);
        if (!pager) return false;
        args.sim.pager = *pager;
    }
    return true;
}

// Keeps printable ASCII and writes every other byte, and the backslash itself, as \xHH, so a
// record line stays one line and reads back one way: SOH becomes \x01.
std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Appends each frame received and each reply sent to the --record file as one line: time of day,
// direction, escaped bytes; flushed at once so another process can read it while the simulator
// runs.
class Recorder {
public:
    explicit Recorder(const std::string& path) {
        if (!path.empty()) file_.open(path, std::ios::app);
    }
    // An open failure counts only when a path was given; no path means no record and is ok.
    bool ok(const std::string& path) const { return path.empty() || file_.is_open(); }
    void Line(const char* direction, const std::string& bytes) {
        if (!file_.is_open()) return;
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        localtime_r(&ts.tv_sec, &local);
        char stamp[40];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
        // Microseconds with leading zeros: adding 1000000 and dropping the first digit turns 4200
        // into "004200".
        file_ << stamp << '.' << std::to_string(1000000 + ts.tv_nsec / 1000).substr(1) << ' ' << direction << ' '
              << Escaped(bytes) << '\n'
              << std::flush;
    }

private:
    std::ofstream file_;
};

// Advances the absolute deadline `at` by ns and sleeps until it. Because the deadline moves on
// rather than restarting from now, time spent in write does not slow the pace.
void SleepUntil(timespec& at, long ns) {
    at.tv_nsec += ns;
    // Carries whole seconds out so that tv_nsec stays below one second, as clock_nanosleep
    // requires.
    while (at.tv_nsec >= 1000000000L) {
        at.tv_nsec -= 1000000000L;
        ++at.tv_sec;
    }
    // An interrupted sleep resumes the same absolute wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// Bytes at the line's pace; false when the other side has gone.
bool SendPaced(int fd, const std::string& bytes, timespec& clock) {
    for (char c : bytes) {
        SleepUntil(clock, kByteNs);
        // A full pty (EAGAIN on the nonblocking descriptor) waits up to 100 ms for room and
        // retries the same byte; any other error means the other side has gone.
        while (::write(fd, &c, 1) != 1) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd out{fd, POLLOUT, 0};
                poll(&out, 1, 100);
                continue;
            }
            return false;
        }
    }
    return true;
}

// Paces a reply as the programmer's UART would: a first pause of kReplyDelayMs, then each byte one
// byte-time after the last, all on one monotonic clock.
void Reply(int fd, const ProgrammerSim& sim, const std::string& wire) {
    timespec clock{};
    clock_gettime(CLOCK_MONOTONIC, &clock);
    SleepUntil(clock, kReplyDelayMs * 1000000L);
    // Fewer than three bytes cannot be cut into three pieces and go in one run.
    if (!sim.options().split || wire.size() < 3) {
        SendPaced(fd, wire, clock);
        return;
    }
    // Three pieces with pauses, as a slow programmer sends them.
    const std::size_t third = wire.size() / 3;
    SendPaced(fd, wire.substr(0, third), clock);
    SleepUntil(clock, kSplitPauseMs * 1000000L);
    SendPaced(fd, wire.substr(third, third), clock);
    SleepUntil(clock, kSplitPauseMs * 1000000L);
    SendPaced(fd, wire.substr(2 * third), clock);
}

// The tool must set 9600 8N2 without flow control; say so when it does not.
void CheckLineSettings(int fd, std::string& lastWarning) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;
    std::string problems;
    if (cfgetospeed(&tio) != B9600) problems += " speed is not 9600;";
    if ((tio.c_cflag & CSIZE) != CS8) problems += " not 8 data bits;";
    if (!(tio.c_cflag & CSTOPB)) problems += " not 2 stop bits;";
    if (tio.c_cflag & PARENB) problems += " parity on;";
    if (tio.c_cflag & CRTSCTS) problems += " hardware flow control on;";
    if (tio.c_iflag & (IXON | IXOFF)) problems += " software flow control on;";
    // Warns once per distinct set of problems: the same set seen again stays quiet, and correct
    // settings clear lastWarning so a later problem is reported again.
    if (problems != lastWarning && !problems.empty())
        std::cerr << "quenlark-sim: warning: line settings differ from 9600 8N2:" << problems << std::endl;
    lastWarning = problems;
}

// Printable bytes without frame marks or NUL: nothing in them reads as a reply.
class Flood {
public:
    // The time limit starts at the first Start; later calls do not extend it.
    void Start() {
        if (!started_) end_ = std::chrono::steady_clock::now() + kFloodLimit;
        started_ = true;
    }
    // A flood ends after kFloodLimitBytes or kFloodLimit, whichever comes first.
    bool On() const { return started_ && sent_ < kFloodLimitBytes && LeftMs() > 0; }
    // How long poll may sleep: until the flood's end while it lasts.
    int PollTimeoutMs() const { return On() ? static_cast<int>(LeftMs()) : -1; }
    void Send(int fd) {
        char chunk[4096];
        // Letters A to Z continuing from the byte count, so the sequence runs on across chunks.
        for (std::size_t i = 0; i < sizeof chunk; ++i) chunk[i] = static_cast<char>('A' + (sent_ + i) % 26);
        const ssize_t n = ::write(fd, chunk, sizeof chunk);
        // The write is nonblocking; only bytes that went out count towards the limit.
        if (n > 0) sent_ += n;
    }

private:
    long long LeftMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count();
    }
    bool started_ = false;
    std::chrono::steady_clock::time_point end_{};
    long long sent_ = 0;
};

// Removes the first line equal to `line` and keeps the others in order, an identical line of
// another simulator included; the result goes to a temporary file renamed over the original. A
// missing file or an absent line leaves the file untouched.
void RemoveRegistration(const std::string& file, const std::string& line) {
    std::ifstream in(file);
    if (!in) return;
    std::stringstream kept;
    std::string each;
    bool removed = false;
    while (std::getline(in, each)) {
        if (!removed && each == line) {
            removed = true;
            continue;
        }
        kept << each << '\n';
    }
    in.close();
    if (!removed) return;
    const std::string temporary = file + ".sim-tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << kept.str();
    }
    std::rename(temporary.c_str(), file.c_str());
}

// A gadget's serial port as the programmer's own UART: raw, 9600 8N2, no flow control.
void SetRaw9600_8N2(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;
    cfmakeraw(&tio);
    cfsetspeed(&tio, B9600);
    // cfmakeraw leaves one stop bit: CSTOPB adds the second, CLOCAL ignores the modem lines and
    // CREAD enables the receiver.
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    tio.c_cflag &= ~(PARENB | CRTSCTS);
    tio.c_iflag &= ~(IXON | IXOFF);
    tcsetattr(fd, TCSANOW, &tio);
}

int OpenEndpoint(Endpoint endpoint, const std::string& path) {
    // Nonblocking, so the main loop's reads never block; O_NOCTTY keeps a tty from becoming the
    // controlling terminal. Only a tty gets line settings.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && endpoint == Endpoint::Tty) SetRaw9600_8N2(fd);
    return fd;
}

// Input reports of the HID end, each padded with zeros; false when the device has gone. A host
// that reads nothing for a second loses the report, as with a real device.
bool SendReports(int fd, const std::string& wire) {
    // A 70-byte wire goes as two 64-byte reports, the second holding 6 bytes and 58 zeros.
    for (std::size_t at = 0; at < wire.size(); at += kHidReportLength) {
        char report[kHidReportLength] = {};
        std::memcpy(report, wire.data() + at, std::min(kHidReportLength, wire.size() - at));
        for (;;) {
            const ssize_t n = ::write(fd, report, sizeof report);
            if (n == static_cast<ssize_t>(sizeof report)) break;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd out{fd, POLLOUT, 0};
                // When the host takes nothing within kHidWriteWaitMs, the rest of the reply is
                // dropped but the device is kept (true).
                if (poll(&out, 1, kHidWriteWaitMs) <= 0) return true;
                // An error or hang-up while waiting means the device has gone.
                if (out.revents & (POLLERR | POLLHUP)) return false;
                continue;
            }
            return false;
        }
    }
    return true;
}

// A real removal: the gadget leaves its USB controller, the host sees a disconnect.
void UnbindGadget(const std::string& udcFile) {
    const int fd = ::open(udcFile.c_str(), O_WRONLY | O_CLOEXEC);
    // A failure to unbind is only reported; the simulator carries on.
    if (fd < 0 || ::write(fd, "\n", 1) != 1) std::perror(("quenlark-sim: unbind " + udcFile).c_str());
    if (fd >= 0) ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    // Help only as the sole argument, on stdout with exit 0; a parse failure prints the usage on
    // stderr with exit 2.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << Usage(argv[0]);
        return 0;
    }
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        std::cerr << Usage(argv[0]);
        return 2;
    }
    Recorder recorder(args.recordFile);
    // A record file that cannot be opened stops the run at its start.
    if (!recorder.ok(args.recordFile)) {
        std::cerr << "quenlark-sim: cannot write " << args.recordFile << '\n';
        return 1;
    }

    // SIGINT and SIGTERM arrive through a descriptor, so the loop below only ever waits in poll.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The signals must be blocked before signalfd, or they would keep their default action and end
    // the process before the link and registration are removed.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    // Ignored so that writing to a reader that has gone returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    if (signalFd < 0) {
        std::perror("quenlark-sim: signalfd");
        return 1;
    }

    const bool pty = args.endpoint == Endpoint::Pty;
    const bool hidg = args.endpoint == Endpoint::Hidg;
    int device = -1, port = -1;
    std::string shownPort;
    if (pty) {
        char portName[128] = {};
        // `device` is the simulator's end; `port` is the other end, whose name the tool opens.
        if (openpty(&device, &port, portName, nullptr, nullptr) != 0) {
            std::perror("quenlark-sim: openpty");
            return 1;
        }
        // Raw from the start: no echo of our own replies before the tool configures the line. Holding
        // the port side open keeps the device side free of hang-ups while the tool reconnects.
        termios tio{};
        tcgetattr(port, &tio);
        cfmakeraw(&tio);
        cfsetspeed(&tio, B9600);
        tcsetattr(port, TCSANOW, &tio);
        // Only the device side is nonblocking; the port side stays open but unused.
        fcntl(device, F_SETFL, fcntl(device, F_GETFL) | O_NONBLOCK);
        fcntl(device, F_SETFD, FD_CLOEXEC);
        fcntl(port, F_SETFD, FD_CLOEXEC);
        shownPort = portName;
        if (!args.linkPath.empty()) {
            // A failed link ends the run before anything is registered.
            if (symlink(portName, args.linkPath.c_str()) != 0) {
                std::perror(("quenlark-sim: link " + args.linkPath).c_str());
                return 1;
            }
            shownPort = args.linkPath;
        }
    } else {
        device = OpenEndpoint(args.endpoint, args.endpointPath);
        if (device < 0) {
            std::perror(("quenlark-sim: " + args.endpointPath).c_str());
            return 1;
        }
        shownPort = args.endpointPath;
    }
    // The line is the device name, a space and the port: "USBSER900 /dev/pts/3" with the default
    // name; RemoveRegistration later looks for exactly this text.
    const std::string registration = args.deviceName + " " + shownPort;
    if (!args.registerFile.empty()) {
        std::ofstream out(args.registerFile, std::ios::app);
        out << registration << '\n';
        if (!out) {
            std::cerr << "quenlark-sim: cannot register in " << args.registerFile << '\n';
            // A failed registration also removes the link made just before it.
            if (!args.linkPath.empty()) unlink(args.linkPath.c_str());
            return 1;
        }
    }
    // The port on stdout as the first line, flushed by endl so a caller waiting for it can read it
    // at once.
    std::cout << shownPort << std::endl;

    bool created = true;  // link and registration still in place
    // Runs at most once, from an unplug or at the end, so the link and registration are not
    // removed twice.
    auto removeCreated = [&] {
        if (!created) return;
        created = false;
        if (!args.registerFile.empty()) RemoveRegistration(args.registerFile, registration);
        if (!args.linkPath.empty()) unlink(args.linkPath.c_str());
    };

    ProgrammerSim sim(args.sim);
    std::string pending, lastWarning;
    int frames = 0;
    bool plugged = true;
    bool unplugDone = false;
    Flood flood;
    // A gadget's port that hung up is closed and opened again: the host comes back after a replug.
    auto lost = [&] {
        ::close(device);
        device = -1;
        // Half-read bytes from the old connection must not join the first frame of the next.
        pending.clear();
    };
    // With --udc on a gadget, the gadget is unbound and its descriptor stays open, so the loop
    // goes on. Otherwise the port is closed, its link and registration removed and plugged set
    // false for good, so the loop then waits only for a signal.
    auto unplug = [&] {
        unplugDone = true;
        std::cerr << "quenlark-sim: unplugged at frame " << frames << std::endl;
        if (!pty && !args.udcFile.empty()) {
            // What was answered reaches the host before the programmer goes.
            for (int waited = 0, queued = 0; !hidg && waited < 1000; waited += 10) {
                if (ioctl(device, TIOCOUTQ, &queued) != 0 || queued == 0) break;
                usleep(10000);
            }
            UnbindGadget(args.udcFile);
            return;
        }
        // As a USB programmer pulled out: the port and its entry disappear.
        ::close(device);
        if (port >= 0) ::close(port);
        device = port = -1;
        plugged = false;
        removeCreated();
    };
    // HID replies go as reports without pacing; serial replies go through Reply, with the line's
    // pace and the split fault.
    auto send = [&](const std::string& wire) {
        if (hidg) {
            if (!SendReports(device, wire)) lost();
        } else {
            Reply(device, sim, wire);
        }
    };
    for (;;) {
        // A gadget's port closed by lost() is opened again here, every kReopenPauseMs, until it
        // opens or a stop signal arrives.
        if (plugged && device < 0) {
            device = OpenEndpoint(args.endpoint, args.endpointPath);
            if (device < 0) {
                pollfd stop{signalFd, POLLIN, 0};
                if (poll(&stop, 1, kReopenPauseMs) > 0) break;
                continue;
            }
        }
        const bool flooding = pty && plugged && flood.On();
        // While unplugged, fd -1 makes poll ignore the second entry. POLLOUT is asked for only
        // while flooding.
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {plugged ? device : -1, short(POLLIN | (flooding ? POLLOUT : 0)), 0}};
        // While flooding, poll wakes at the flood's end at the latest; On() then turns false and
        // the next poll waits without a timeout.
        if (poll(fds, 2, flooding ? flood.PollTimeoutMs() : -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Any activity on the signal descriptor ends the loop and runs the cleanup after it.
        if (fds[0].revents) break;
        if (flooding && (fds[1].revents & POLLOUT)) flood.Send(device);
        // Without POLLIN, POLLHUP or POLLERR on the device there is nothing to read.
        if (!plugged || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[512];
        // On the HID end a read never goes past one report: with 10 bytes pending, at most 54
        // more.
        const ssize_t n = ::read(device, buffer, hidg ? kHidReportLength - pending.size() : sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // End of file or an error: a gadget's port is closed and opened again after a pause; a pty
        // sees this only when nothing holds its port side.
        if (n <= 0) {
            if (!pty) {
                lost();
                pollfd stop{signalFd, POLLIN, 0};
                if (poll(&stop, 1, kReopenPauseMs) > 0) break;
                continue;
            }
            // Only reached when nothing holds the port side; wait for the tool to come back.
            usleep(20000);
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        // The HID end takes one output report at a time: a frame never runs on into the next report.
        std::string report;
        if (hidg) {
            // Nothing is parsed until a whole report has come; the full report then moves out and
            // pending starts empty.
            if (pending.size() < kHidReportLength) continue;
            report.swap(pending);
        }
        // Serial input keeps an unfinished frame in pending between reads, while what is left of a
        // report is dropped with it.
        std::string& frameBytes = hidg ? report : pending;
        // Stops as soon as an unplug or a lost HID device has closed the descriptor.
        while (plugged && device >= 0) {
            const auto body = NextFrameBody(frameBytes);
            if (!body) break;
            // frames counts every complete frame, answered or not, and each --unplug-* and
            // --flood-after option compares with it: --unplug-on 2 unplugs at the second frame
            // without answering it.
            ++frames;
            // The record shows the frame rebuilt with its marks, without any bytes that came
            // before its SOH.
            recorder.Line("rx", std::string(1, '\x01') + *body + "\x03\x04");
            // Checked at each frame, as the tool may set the line only after opening it.
            if (pty) CheckLineSettings(device, lastWarning);
            if (!unplugDone && frames == args.unplugOn) {
                unplug();
                break;
            }
            const auto answer = sim.Answer(*body);
            // A silent programmer still counts frames and updates stored_, but sends nothing.
            if (answer && !sim.options().silent) {
                const std::string wire = sim.Wire(*answer);
                if (!unplugDone && frames == args.unplugMidReply) {
                    // Half of the framed reply: of 9 bytes, the first 4, then the unplug.
                    send(wire.substr(0, wire.size() / 2));
                    recorder.Line("tx", wire.substr(0, wire.size() / 2));
                    unplug();
                    break;
                }
                send(wire);
                recorder.Line("tx", wire);
            }
            // The flood starts after the reply to the Nth frame; --flood-after 0 starts it at the
            // first frame.
            if (pty && sim.options().floodAfter >= 0 && frames >= sim.options().floodAfter) flood.Start();
            // --unplug-after N unplugs after the Nth frame has been answered.
            if (!unplugDone && sim.options().unplugAfter >= 0 && frames >= sim.options().unplugAfter) unplug();
        }
    }
    // Reached on a stop signal or a poll error; removeCreated does nothing if an unplug has
    // already run it.
    removeCreated();
    if (device >= 0) ::close(device);
    if (port >= 0) ::close(port);
    return 0;
}
