// quenlark-cli write PORT FILE [--count N] [--model MIRALDOS|PELLWIN]: LOAD of FILE on the page of
// the connected model, then WRITE once per pager as F2 does, the page moving on to the next pager
// after each; between pagers Enter goes on and "q" stops.
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Programmer.h"
#include "cli/SettingsPage.h"
#include "device/RegularFile.h"
#include "protocol/SettingsTextFile.h"
#include "session/ActivityLog.h"
#include "session/WriteSequence.h"

namespace {

// LOAD as the page runs it: the file refused whole or applied in its order, with the same log lines.
bool LoadFile(SettingsPage& page, PagerModel model, const std::string& bytes, AccessLevel accessLevel) {
    LogEvent("load", "");
    const SettingsFileLoad load = ParseSettingsTextFile(model, bytes, accessLevel);
    if (load.outcome != LoadOutcome::Loaded) {
        PrintError(load.message + "\n");
        if (load.outcome != LoadOutcome::NotThisModel) LogEvent("load", load.message);
        return false;
    }
    page.Load(load.update);
    LogEvent("load", "Successfully Load");
    return true;
}

// One line per written pager: the LOG line, its Pager Number and its seven capcodes.
std::string WrittenLine(const PagerSettings& written, const std::string& logLine) {
    std::string line = logLine + "\t" + written.pagerNumber + "\t";
    for (std::size_t number = 0; number < written.capcodes.size(); ++number)
        line += (number ? " " : "") + written.capcodes[number];
    return line + "\n";
}

// Enter goes on to the next pager; "q" or the end of the input stops.
bool NextPagerWanted(const PagerSettings& next) {
    PrintError("Next: Pager Number " + next.pagerNumber + ". Enter: write it, q: stop\n");
    std::string answer;
    for (int c; (c = std::getchar()) != EOF && c != '\n';) answer += char(c);
    if (std::feof(stdin) && answer.empty()) return false;
    return answer.empty() || (answer[0] != 'q' && answer[0] != 'Q');
}

}  // namespace

int WriteCommand(const CliArguments& arguments) {
    std::string port, path, selection = "MIRALDOS";
    long count = 1;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--count" && at + 1 < arguments.size()) {
            char* end = nullptr;
            count = std::strtol(arguments[++at].c_str(), &end, 10);
            if (*end != '\0' || count < 1) return kExitUsage;
        } else if (argument == "--model" && at + 1 < arguments.size()) {
            selection = arguments[++at];
        } else if (!argument.empty() && argument[0] != '-' && (port.empty() || path.empty())) {
            (port.empty() ? port : path) = argument;
        } else {
            return kExitUsage;
        }
    }
    if (port.empty() || path.empty()) return kExitUsage;

    // Read before connecting, as much as LOAD reads: a file that is not there needs no programmer.
    RegularFile file(path, O_RDONLY);
    if (!file.IsOpen()) {
        PrintError("Cannot open the file " + path + ": " + file.Reason() + "\n");
        return kExitCheckFailed;
    }
    const std::string bytes = file.Read(kMaxSettingsFileSize + 1);

    CliSession cli;
    PagerModel model{};
    if (const int failed = ConnectPage(cli, port, selection, model); failed != kExitSuccess) return failed;

    SettingsPage page(model);
    if (!LoadFile(page, model, bytes, cli.session.accessLevel)) return kExitCheckFailed;

    for (long pager = 1; pager <= count; ++pager) {
        if (pager > 1 && !NextPagerWanted(page.Settings())) {
            PrintError("Stopped; pagers written: " + std::to_string(pager - 1) + "\n");
            return kExitSuccess;
        }
        const PagerSettings written = page.Settings();
        WriteResult result;
        {
            ProgressLine progress("Write");
            page.ShowProgressOn(&progress);
            result = RunWrite(cli.session, model, page);
            page.ShowProgressOn(nullptr);
        }
        switch (result.outcome) {
            case WriteOutcome::Written: PrintOut(WrittenLine(written, result.message)); break;
            case WriteOutcome::CheckFailed: PrintError(result.message + "\n"); return kExitCheckFailed;
            case WriteOutcome::NotConfirmed:
            case WriteOutcome::NoSuccess: PrintError(result.message + "\n"); return kExitExchangeFailed;
        }
    }
    return kExitSuccess;
}
