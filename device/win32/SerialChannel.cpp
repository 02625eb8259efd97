#include "device/win32/SerialChannel.h"

#include <QEvent>

#include "device/StopSignals.h"
#include "device/win32/Win32Text.h"

namespace {

constexpr DWORD kReadChunk = 2048;

// The system's reason for a failed open, in the words a dealer needs to act on it.
std::string OpenFailureText(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "missing";
        // A COM port has one opener: another program holding it shows as access denied.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return "busy (in use by another program)";
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_HANDLE: return "not a serial device";
        default: return SystemMessage(error);
    }
}

bool ReadsReturnAtOnce(HANDLE handle);

// An overlapped call's result: waits for it to finish (it may still be pending).
bool Finish(HANDLE handle, OVERLAPPED& overlapped, BOOL started, DWORD& count) {
    if (started) return GetOverlappedResult(handle, &overlapped, &count, FALSE) != 0;
    if (GetLastError() != ERROR_IO_PENDING) return false;
    return GetOverlappedResult(handle, &overlapped, &count, TRUE) != 0;
}

}  // namespace

struct Win32SerialChannel::Port {
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);        // close asks the watch thread to end
    HANDLE readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);    // the watch thread's overlapped calls
    HANDLE writeDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);   // the user-interface thread's writes
    std::optional<DCB> before;  // the line as we found it, given back at close
    SerialWatchOutput* output = nullptr;
    std::string devicePath;
    std::atomic<bool> watching{false};
    std::thread watchThread;

    ~Port() {
        if (watchThread.joinable()) {
            SetEvent(wake);
            watchThread.join();
        }
        if (handle != INVALID_HANDLE_VALUE) {
            PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
            if (before) SetCommState(handle, &*before);
            CloseHandle(handle);
        }
        for (HANDLE event : {wake, readDone, writeDone})
            if (event) CloseHandle(event);
    }
};

Win32SerialChannel::Win32SerialChannel() = default;

std::unique_ptr<SerialTransport> MakeSerialTransport() { return std::make_unique<Win32SerialChannel>(); }

Win32SerialChannel::~Win32SerialChannel() { close(); }


bool Win32SerialChannel::running() const { return port_ != nullptr; }

bool Win32SerialChannel::watching() const { return port_ && port_->watching.load(std::memory_order_acquire); }

// "COM5" opens as \\.\COM5, which also reaches COM10 and above; a name that already is a device
// path stays as it is.
std::string SerialDevicePath(const std::string& portName) {
    return portName.starts_with("\\\\") ? portName : "\\\\.\\" + portName;
}

// Windows port names carry no folders.
std::string TypedPortName(const std::string& portName) { return portName; }

bool Win32SerialChannel::open(const std::string& portName, int baud, int byteSize, int stopBits, int parity) {
    close();  // one port, one watch thread
    devicePath_ = SerialDevicePath(portName);
    openFailure_.clear();
    const auto failed = [this](DWORD error) {
        openFailure_ = OpenFailureText(error);
        return false;
    };
    if (baud <= 0 || byteSize < 5 || byteSize > 8 || stopBits < 0 || stopBits > 2 || parity < 0 || parity > 4) {
        openFailure_ = "line settings not supported";
        return false;
    }

    auto port = std::make_unique<Port>();
    port->devicePath = devicePath_;
    port->output = &output_;
    if (!port->wake || !port->readDone || !port->writeDone) return failed(GetLastError());

    port->handle = CreateFileW(Wide(devicePath_).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
    if (port->handle == INVALID_HANDLE_VALUE) return failed(GetLastError());

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port->handle, &dcb)) return failed(ERROR_NOT_SUPPORTED);
    port->before = dcb;
    dcb.BaudRate = DWORD(baud);
    dcb.ByteSize = BYTE(byteSize);
    dcb.StopBits = BYTE(stopBits);  // the callers' coding is Windows' own
    dcb.Parity = BYTE(parity);
    dcb.fBinary = TRUE;
    dcb.fParity = parity != NOPARITY;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    // A CDC programmer sends only with DTR raised.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(port->handle, &dcb)) return failed(GetLastError());
    SetupComm(port->handle, 4096, 4096);
    // A write may take its per-byte time and no more; reads return at once with what is buffered
    // (the watch thread waits in WaitCommEvent).
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutMultiplier = DWORD(19200 / baud);
    if (!SetCommTimeouts(port->handle, &timeouts) || !ReadsReturnAtOnce(port->handle)) return failed(GetLastError());
    PurgeComm(port->handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    if (!SetCommMask(port->handle, EV_RXCHAR | EV_ERR)) return failed(GetLastError());

    if (!StartWatchThread(port->watchThread, port->watching, [this, raw = port.get()] { WatchComm(*raw); }))
        return false;  // the port closes with `port`
    port_ = std::move(port);
    return true;
}

int Win32SerialChannel::write(const std::string& bytes) {
    if (!port_ || bytes.empty()) return 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = port_->writeDone;
    ResetEvent(overlapped.hEvent);
    DWORD written = 0;
    // The write timeout set at open bounds the wait.
    const BOOL started = WriteFile(port_->handle, bytes.data(), DWORD(bytes.size()), nullptr, &overlapped);
    if (!Finish(port_->handle, overlapped, started, written)) return 0;
    return int(written);
}

void Win32SerialChannel::close() {
    // Port's destructor wakes and joins the watch thread before it closes the handle.
    port_.reset();
}

namespace {

enum class Outcome { Done, Closing, Failed };

// An overlapped call of the watch thread, seen through: waits for it to complete or for close to be
// asked, whichever comes first. On close the call is cancelled and waited out, as its OVERLAPPED
// lives on this stack.
Outcome Complete(HANDLE handle, HANDLE wake, OVERLAPPED& overlapped, BOOL started, DWORD& count) {
    if (!started && GetLastError() != ERROR_IO_PENDING) return Outcome::Failed;
    const HANDLE waits[2] = {overlapped.hEvent, wake};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        // A new event mask ends a pending WaitCommEvent at once (wine's polling wait notices nothing
        // else); CancelIo ends a read.
        SetCommMask(handle, 0);
        CancelIo(handle);
        GetOverlappedResult(handle, &overlapped, &count, TRUE);
        return Outcome::Closing;
    }
    return GetOverlappedResult(handle, &overlapped, &count, FALSE) ? Outcome::Done : Outcome::Failed;
}

// Reads return at once with what the driver holds.
bool ReadsReturnAtOnce(HANDLE handle) {
    COMMTIMEOUTS timeouts{};
    if (!GetCommTimeouts(handle, &timeouts)) return false;
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    return SetCommTimeouts(handle, &timeouts) != 0;
}

// A read waits for the first byte as long as it takes, and returns once the line has been quiet for
// a few byte times after it (a byte takes 1.1 ms at 9600 8N2) or the buffer is full. Wine does not
// keep the "return with the first byte" form of the timeouts; this one both keep.
bool ReadsWaitForABurst(HANDLE handle) {
    COMMTIMEOUTS timeouts{};
    if (!GetCommTimeouts(handle, &timeouts)) return false;
    timeouts.ReadIntervalTimeout = 5;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    return SetCommTimeouts(handle, &timeouts) != 0;
}

}  // namespace

void Win32SerialChannel::WatchComm(Port& port) {
    KeepStopSignalsFromThisThread();
    char buffer[kReadChunk];
    // WaitCommEvent first. A driver that cannot wait for events (wine's on a pseudo-terminal, some
    // virtual ports) fails it at once while the port itself still answers: the reads then do the
    // waiting instead.
    bool waitForEvents = true;
    bool sawEvent = false;
    bool gone = false;
    while (!gone) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = port.readDone;
        ResetEvent(overlapped.hEvent);
        DWORD count = 0;
        bool received = false;
        if (waitForEvents) {
            DWORD mask = 0;
            const Outcome waited = Complete(port.handle, port.wake, overlapped, WaitCommEvent(port.handle, &mask, &overlapped), count);
            if (waited == Outcome::Closing) break;
            DWORD errors = 0;
            if (waited == Outcome::Failed) {
                if (!sawEvent && ClearCommError(port.handle, &errors, nullptr) && ReadsWaitForABurst(port.handle)) {
                    waitForEvents = false;
                    continue;
                }
                gone = true;  // the handle fails: the device has gone
            } else {
                sawEvent = true;
                if (mask & EV_ERR) ClearCommError(port.handle, &errors, nullptr);
            }
            // Everything the driver holds now, in reads of at most 2048, then one notification.
            while (!gone) {
                OVERLAPPED read{};
                read.hEvent = port.readDone;
                ResetEvent(read.hEvent);
                const Outcome got = Complete(port.handle, port.wake, read, ReadFile(port.handle, buffer, kReadChunk, nullptr, &read), count);
                if (got == Outcome::Closing) {
                    port.watching.store(false, std::memory_order_release);
                    return;
                }
                if (got == Outcome::Failed) gone = true;
                if (got != Outcome::Done || count == 0) break;
                received = true;
                output_.Received(buffer, count);
            }
            if (received || (mask & EV_RXCHAR)) port.output->Post(new QEvent(kReceiveNotification));
        } else {
            const Outcome got = Complete(port.handle, port.wake, overlapped, ReadFile(port.handle, buffer, kReadChunk, nullptr, &overlapped), count);
            if (got == Outcome::Closing) break;
            if (got == Outcome::Failed) {
                gone = true;
            } else if (count > 0) {
                output_.Received(buffer, count);
                port.output->Post(new QEvent(kReceiveNotification));
            }
        }
    }
    if (gone) port.output->Post(new QEvent(kDeviceGoneNotification));
    port.watching.store(false, std::memory_order_release);
}
