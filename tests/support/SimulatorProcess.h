#pragma once
#include <QProcess>
#include <QStringList>
#include <string>

// quenlark-sim on a pty of its own for the end-to-end tests: started with the given options, its
// port taken from the line it prints, stopped and reaped at the end. Every run records the frames
// both ways in a file in the test's program folder.
// A program of this build (quenlark, quenlark-sim, quenlark-cli): from QUENLARK_BIN_DIR, or beside
// the running test.
QString BuiltProgramPath(const QString& name);

class SimulatorProcess {
public:
    // `programFolder` holds Quenlark.ports and the record; `name` tells several simulators apart.
    explicit SimulatorProcess(std::string programFolder, std::string name = "quenlark-sim");
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Starts it (ending a run still going) and waits for its port line. False, with the reason as a
    // test failure, when it does not start or prints no port.
    bool Start(const QStringList& options);
    // The same, with the port registered in the folder's Quenlark.ports; under `link` when given.
    bool StartRegistered(const QStringList& options, const std::string& link = {});
    // SIGTERM, then waits for it to end: its exit code, or -1 when it crashed or had to be killed.
    int Stop();

    const std::string& Port() const { return port_; }
    std::string PortsFile() const { return folder_ + "/Quenlark.ports"; }
    std::string RecordPath() const { return folder_ + "/" + name_ + ".record"; }
    std::string Record() const;
    std::string Errors();  // what it wrote on stderr, in this run and since the last call

private:
    std::string folder_;
    std::string name_;
    std::string port_;
    QProcess process_;
};
