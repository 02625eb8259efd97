#pragma once
#include <map>
#include <memory>
#include <string>

// Programmers behind real ptys, answering on a virtual clock: each complete frame the tool writes
// to a port side is answered, at the next wait, by appending that programmer's reply to the text
// the receive handler would fill. The tool's own serial channel opens and writes the ports.
class ScriptedProgrammers {
public:
    ScriptedProgrammers() = default;
    ~ScriptedProgrammers();
    ScriptedProgrammers(const ScriptedProgrammers&) = delete;
    ScriptedProgrammers& operator=(const ScriptedProgrammers&) = delete;

    // A new pty; returns its port side's path. An empty reply is a silent programmer.
    std::string Add(const std::string& reply);
    void SetReply(const std::string& path, const std::string& reply);
    // Answers every frame received since the last call.
    void Deliver(std::string& responseText);
    // The frames each port has received so far, as bytes.
    int FramesReceived(const std::string& path) const;
    // Closes the programmer's side, as a USB programmer pulled out.
    void Unplug(const std::string& path);

private:
    struct Programmer {
        int master = -1;
        std::string reply;
        std::string received;
        int frames = 0;
    };
    std::map<std::string, Programmer> programmers_;
};

#include <QStringList>
#include <vector>

#include "ui/PortCheckDialog.h"
#include "support/FakeHidTransport.h"
#include "support/MainWindowFixture.h"

// A started main window whose port search sees only the ports the test registers in the program
// folder's Quenlark.ports, served by scripted programmers on the virtual clock.
class ProgrammerFixture : public MainWindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers "<device name> <port>" lines, in order.
    void WritePorts(const std::vector<std::pair<std::string, std::string>>& entries);
    // The port check dialog as its opening leaves it, made the main window's own.
    PortCheckDialog& OpenPortCheck();
    // Each row as "No|Mode|Port".
    QStringList Rows() const;
    // Today's log lines that begin with `prefix` ("[PS]").
    QStringList LogLines(const std::string& prefix) const;

    ScriptedProgrammers programmers;
    std::shared_ptr<FakeHidTransport> hidDevices = std::make_shared<FakeHidTransport>();
    PortCheckDialog* dialog = nullptr;
};
