// quenlark-cli read PORT [-o FILE] [--model MIRALDOS|PELLWIN]: READ on the page of the connected
// model, the page then kept as SAVE keeps it (the 19-line settings text file) in FILE or on stdout
// (without -o, or with "-o -"); a FILE that cannot be saved leaves the text on stdout.
#include <optional>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Programmer.h"
#include "cli/TerminalPage.h"
#include "protocol/SettingsTextFile.h"
#include "session/AtomicFile.h"
#include "session/ReadSequence.h"

int ReadCommand(const CliArguments& arguments, const Surroundings& around) {
    std::string port, selection = "MIRALDOS";
    std::optional<std::string> outputPath;  // none or "-": stdout
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "-o" && at + 1 < arguments.size()) {
            if (outputPath) {
                PrintError("quenlark-cli: -o is given once\n");
                return kExitUsage;
            }
            outputPath = arguments[++at];
        } else if (argument == "--model" && at + 1 < arguments.size()) {
            selection = arguments[++at];
        } else if (port.empty() && !argument.empty() && argument[0] != '-') {
            port = argument;
        } else {
            return kExitUsage;
        }
    }
    if (port.empty() || (outputPath && outputPath->empty())) return kExitUsage;

    CliSession cli(around);
    PagerModel model{};
    if (const int failed = ConnectPage(cli, port, selection, model); failed != kExitSuccess) return failed;

    TerminalPage terminal(model);
    const PageModel& page = terminal.page;
    ReadResult result;
    {
        ProgressLine progress("Read");
        terminal.ShowProgressOn(&progress);
        result = RunRead(cli.session, terminal.page, terminal);
        terminal.ShowProgressOn(nullptr);
    }
    cli.EndExchange();
    if (result.outcome != ReadOutcome::Success) {
        PrintError(page.LogLine().value_or("") + "\n");
        return kExitExchangeFailed;
    }

    const std::string bytes = ComposeSettingsTextFile(model, page.Settings());
    if (!outputPath || *outputPath == "-") return PrintOut(bytes) ? kExitSuccess : kExitOutputFailed;
    if (const std::optional<std::string> reason = WriteFileAtomically(*outputPath, bytes)) {
        // The pager was read: what it holds is not lost with the file.
        PrintError("Cannot save the file " + *outputPath + ": " + *reason + "\n");
        if (PrintOut(bytes)) PrintError("The settings read went to stdout instead.\n");
        return kExitOutputFailed;
    }
    return kExitSuccess;
}
