#include "cli/Programmer.h"

#include "cli/ExitCodes.h"
#include "device/SerialTransport.h"
#include "session/ActivityLog.h"

namespace {

void Fail(const ActivityLog& log, const std::string& message) {
    PrintError(message + "\n");
    log.Write("pfai", message);
}

}  // namespace

int ConnectProgrammer(CliSession& cli, const std::string& typedPort, ConnectResult& result) {
    const std::string port = TypedPortName(typedPort);
    // HIDn names the n-th path of the HID device list, which the window's port search fills; here
    // no search ran before, so the list is filled first, in the same order. Only the named device
    // is asked who it is.
    if (IsHidName(port)) cli.session.FillHidDeviceList();
    {
        ProgressLine progress("Identify");
        result = cli.session.OpenAndIdentify(port, [&progress](int position) { progress.Show(position); });
    }
    cli.EndExchange();
    const IdentifyDecision decision = DecideAfterIdentify(result);
    switch (decision.next) {
        case AfterIdentify::OpenFailed:
            // The window's open failure ends the connection before it reports.
            cli.session.Log().Write("disc", "");
            Fail(cli.session.Log(), kPortOpenError);
            // The window's text, then what a dealer can act on.
            PrintError(cli.session.Channel().devicePath() + ": " + cli.session.Channel().OpenFailure() + "\n");
            return kExitNoProgrammer;
        case AfterIdentify::Unrecognised:
            cli.session.Refuse();
            Fail(cli.session.Log(), UnrecognisedReplyError(port));
            return kExitNoProgrammer;
        case AfterIdentify::ShowModel:
        case AfterIdentify::AskModel:
            break;
    }
    if (decision.linkLost) {
        cli.session.Log().Write("psuc", IdentifiedWord(result));
        Fail(cli.session.Log(), kUsbDisabledError);
        cli.session.Log().Write("disc", "");
        return kExitExchangeFailed;
    }
    return kExitSuccess;
}

int ConnectPage(CliSession& cli, const std::string& port, const std::string& selection, PagerModel& model) {
    ConnectResult result;
    if (const int failed = ConnectProgrammer(cli, port, result); failed != kExitSuccess) return failed;
    ProgrammerSession& session = cli.session;
    const IdentifyDecision decision = DecideAfterIdentify(result);
    if (decision.next == AfterIdentify::AskModel) {
        const std::optional<PagerModel> chosen = ModelFromWord(selection);
        if (chosen != PagerModel::Miraldos && chosen != PagerModel::Pellwin) {
            PrintError("quenlark-cli: --model is MIRALDOS or PELLWIN\n");
            return kExitUsage;
        }
        session.TakeModel(session.ConnectedPort(), decision, chosen);
    }
    session.Log().Write("psuc", ConnectedModelWord(session));
    model = *session.ConnectedModel();
    return kExitSuccess;
}
