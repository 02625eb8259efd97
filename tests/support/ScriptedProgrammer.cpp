/*
 * Runs fake programmers on ptys. Each programmer holds the master side while the tool opens the
 * port path. Deliver drains what arrived and appends one reply per finished frame to the reply
 * text. ProgrammerFixture ties this to a started window: every virtual wait delivers the pty
 * replies and then waits for the fake HID transport to go quiet.
 */
#include "support/ScriptedProgrammer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

ScriptedProgrammers::~ScriptedProgrammers() {
    for (auto& [path, programmer] : programmers_)
        if (programmer.master >= 0) ::close(programmer.master);
}

std::string ScriptedProgrammers::Add(const std::string& reply) {
    // Non-blocking, so Deliver's draining read returns once nothing is waiting instead of stalling
    // the test; any failure gives an empty path.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {};
    const char* name = ptsname(master);
    if (!name) return {};
    Programmer& programmer = programmers_[name];
    programmer = Programmer{};  // pty numbers are reused once a side is closed
    programmer.master = master;
    programmer.reply = reply;
    return name;
}

// An unknown path gets an entry with no pty, which Deliver skips.
void ScriptedProgrammers::SetReply(const std::string& path, const std::string& reply) { programmers_[path].reply = reply; }

void ScriptedProgrammers::Deliver(std::string& responseText) {
    for (auto& [path, programmer] : programmers_) {
        if (programmer.master < 0) continue;
        char buffer[512];
        for (ssize_t n; (n = ::read(programmer.master, buffer, sizeof buffer)) > 0;)
            programmer.received.append(buffer, static_cast<std::size_t>(n));
        // One reply per frame: a frame ends with ETX EOT.
        for (std::size_t end; (end = programmer.received.find("\x03\x04")) != std::string::npos;) {
            // For example, "AB" ETX EOT "C" ETX EOT gives two frames and two copies of the reply;
            // a trailing partial frame stays until its end arrives.
            programmer.received.erase(0, end + 2);
            ++programmer.frames;
            responseText += programmer.reply;
        }
    }
}

int ScriptedProgrammers::FramesReceived(const std::string& path) const {
    const auto found = programmers_.find(path);
    return found == programmers_.end() ? 0 : found->second.frames;
}

void ScriptedProgrammers::Unplug(const std::string& path) {
    auto found = programmers_.find(path);
    if (found == programmers_.end() || found->second.master < 0) return;
    ::close(found->second.master);
    // Marked closed so Deliver skips it and the destructor does not close it again; its frame
    // count stays readable.
    found->second.master = -1;
}

#include <QTableWidget>
#include <sstream>

#include "session/Connect.h"
#include "ui/PortDiscovery.h"
#include "support/SessionStateForTests.h"

void ProgrammerFixture::SetUp() {
    // No system serial ports are listed, so the search sees only Quenlark.ports.
    around.SetSerialPortLister([] { return std::vector<DeviceMapEntry>{}; });
    Start();
    // HID programmers are the fake's only: none unless a test adds them.
    window->session.Hid().UseTransport(hidDevices);
    hidDevices->Watch(&window->session.Hid());
    // Each virtual wait first hands the pty replies to the session's reply text, then lets the HID
    // channel finish its exchange.
    waits.onWait = [this](int) {
        programmers.Deliver(TestState(window->session).replyText);
        EXPECT_TRUE(hidDevices->WaitUntilQuiet());
    };
}

void ProgrammerFixture::TearDown() {
    // Cleared first, so waits during closing no longer deliver replies or check the HID transport.
    waits.onWait = nullptr;
    if (window) {
        window->session.Channel().close();
        window->session.Hid().Release();
    }
}

void ProgrammerFixture::WritePorts(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string bytes = "# ports for this test\n";
    for (const auto& [device, port] : entries) bytes += device + " " + port + "\n";
    folder.WriteFile("Quenlark.ports", bytes);
}

PortCheckDialog& ProgrammerFixture::OpenPortCheck() {
    dialog = new PortCheckDialog(*window);
    window->portCheckDialog = dialog;
    dialog->OnInitDialog();
    return *dialog;
}

QStringList ProgrammerFixture::Rows() const {
    QStringList rows;
    const QTableWidget* list = dialog->PortList();
    for (int row = 0; row < list->rowCount(); ++row)
        rows << list->item(row, 1)->text() + "|" + list->item(row, 2)->text() + "|" + list->item(row, 3)->text();
    return rows;
}

QStringList ProgrammerFixture::LogLines(const std::string& prefix) const {
    QStringList lines;
    std::istringstream log(folder.TodaysLog());
    for (std::string line; std::getline(log, line);) {
        // Strips the CR from lines that end in CR LF, so the prefix match and the returned text do
        // not depend on the line ending.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(prefix, 0) == 0) lines << QString::fromStdString(line);
    }
    return lines;
}
