// quenlark-cli ports: the port search of the port check dialog, one line per examined port.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Terminal.h"
#include "protocol/PortProbe.h"
#include "session/ActivityLog.h"
#include "session/PortSearch.h"

namespace {

// The dialog's port list as lines "<port> TAB <probe text>"; the end of the connection as the
// Disconnect button ends it.
class PrintedPortList : public PortSearchSink {
public:
    PrintedPortList(ProgrammerSession& session, ProgressLine& progress) : session_(session), progress_(progress) {}

    void ClearPortRows() override {}  // lines once printed stay
    void AddPortRow(const std::string& probeText, const std::string& portName) override {
        if (!IsListablePort(portName)) return;
        PrintOut(portName + "\t" + probeText + "\n");
        if (ProbeTextNamesModel(probeText)) ++programmers;
    }
    void SetProgress(int position) override { progress_.Show(position); }
    void EndConnection() override {
        session_.channel.close();
        LogEvent("disc", "");
    }

    int programmers = 0;

private:
    ProgrammerSession& session_;
    ProgressLine& progress_;
};

}  // namespace

int PortsCommand(const CliArguments& arguments) {
    if (!arguments.empty()) return kExitUsage;
    CliSession cli;
    ProgressLine progress("Port search");
    PrintedPortList list(cli.session, progress);
    if (!SearchPorts(cli.session, list)) {
        LogEvent("port", kNothingFoundError);
        PrintError(std::string(kNothingFoundError) + "\n");
        return kExitNoProgrammer;
    }
    if (list.programmers > 0) return kExitSuccess;
    PrintError("quenlark-cli: no programmer answered\n");
    return kExitNoProgrammer;
}
