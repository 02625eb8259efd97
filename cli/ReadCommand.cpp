// quenlark-cli read PORT [-o FILE] [--model MIRALDOS|PELLWIN]: READ on the page of the connected
// model, the page then kept as SAVE keeps it (the 19-line settings text file) in FILE or on stdout.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Programmer.h"
#include "cli/SettingsPage.h"
#include "protocol/SettingsTextFile.h"
#include "session/AtomicFile.h"
#include "session/ReadSequence.h"

int ReadCommand(const CliArguments& arguments) {
    std::string port, outputPath, selection = "MIRALDOS";
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if ((argument == "-o" || argument == "--model") && at + 1 < arguments.size())
            (argument == "-o" ? outputPath : selection) = arguments[++at];
        else if (port.empty() && !argument.empty() && argument[0] != '-')
            port = argument;
        else
            return kExitUsage;
    }
    if (port.empty()) return kExitUsage;

    CliSession cli;
    PagerModel model{};
    if (const int failed = ConnectPage(cli, port, selection, model); failed != kExitSuccess) return failed;

    SettingsPage page(model);
    ReadResult result;
    {
        ProgressLine progress("Read");
        page.ShowProgressOn(&progress);
        result = RunRead(cli.session, model, page);
        page.ShowProgressOn(nullptr);
    }
    if (result.outcome != ReadOutcome::Success) {
        PrintError(page.LogLine() + "\n");
        return kExitExchangeFailed;
    }

    const std::string bytes = ComposeSettingsTextFile(model, page.Settings());
    if (outputPath.empty()) {
        PrintOut(bytes);
    } else if (const std::optional<std::string> reason = WriteFileAtomically(outputPath, bytes)) {
        // The output path is the caller's mistake; the pager was read.
        PrintError("Cannot save the file " + outputPath + ": " + *reason + "\n");
        return kExitUsage;
    }
    return kExitSuccess;
}
