// quenlark-cli ports: the port search of the port check dialog, one line per examined port.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Terminal.h"
#include "device/DeviceMap.h"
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
        if (!PrintOut(portName + "\t" + probeText + "\n")) outputLost = true;
        if (ProbeTextNamesModel(probeText)) ++programmers;
    }
    void SetProgress(int position) override { progress_.Show(position); }
    void EndConnection() override {
        session_.Disconnect();
        session_.Log().Write("disc", "");
    }

    int programmers = 0;
    bool outputLost = false;  // the search goes on (it ends the connection properly), the list is incomplete

private:
    ProgrammerSession& session_;
    ProgressLine& progress_;
};

}  // namespace

int PortsCommand(const CliArguments& arguments, const Surroundings& around) {
    if (!arguments.empty()) return kExitUsage;
    CliSession cli(around);
    bool found = false;
    bool outputLost = false;
    int programmers = 0;
    {
        ProgressLine progress("Port search");
        PrintedPortList list(cli.session, progress);
        found = SearchPorts(cli.session, list).Found();
        outputLost = list.outputLost;
        programmers = list.programmers;
    }
    cli.EndExchange();
    if (!found) {
        cli.session.Log().Write("port", kNothingFoundError);
        PrintError(std::string(kNothingFoundError) + "\n");
        return kExitNoProgrammer;
    }
    if (outputLost) return kExitOutputFailed;
    if (programmers > 0) return kExitSuccess;
    PrintError("quenlark-cli: no programmer answered\n");
    return kExitNoProgrammer;
}
