// quenlark-cli identify PORT: the connect routine's identify exchange, the model word and the
// version code on stdout.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Terminal.h"
#include "session/ActivityLog.h"
#include "session/Connect.h"

namespace {

void Fail(const std::string& message) {
    PrintError(message + "\n");
    LogEvent("pfai", message);
}

}  // namespace

int IdentifyCommand(const CliArguments& arguments) {
    if (arguments.size() != 1 || arguments[0].empty()) return kExitUsage;
    const std::string& port = arguments[0];
    CliSession cli;
    ConnectResult result;
    {
        ProgressLine progress("Identify");
        result = OpenAndIdentify(cli.session, port, [&progress](int position) { progress.Show(position); });
    }
    switch (result.outcome) {
        case ConnectOutcome::OpenFailed:
            // The window's open failure ends the connection before it reports.
            LogEvent("disc", "");
            Fail(kPortOpenError);
            return kExitNoProgrammer;
        case ConnectOutcome::Unrecognised:
            cli.session.channel.close();
            Fail(UnrecognisedReplyError(port));
            return kExitNoProgrammer;
        case ConnectOutcome::LinkLost:
            LogEvent("psuc", result.model);
            Fail(kUsbDisabledError);
            LogEvent("disc", "");
            return kExitExchangeFailed;
        case ConnectOutcome::Identified:
            break;
    }
    LogEvent("psuc", result.model);
    PrintOut(result.model + "\t" + result.versionCode + "\n");
    return kExitSuccess;
}
