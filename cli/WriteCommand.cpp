// quenlark-cli write PORT FILE [--count N] [--model MIRALDOS|PELLWIN]: LOAD of FILE on the page of
// the connected model, then WRITE once per pager as F2 does, the page moving on to the next pager
// after each; between pagers Enter goes on and "q" stops. A batch whose input ends before its count
// is written ends with kExitInputEnded.
#include <charconv>
#include <limits>
#include <optional>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Programmer.h"
#include "cli/TerminalPage.h"
#include "device/RegularFile.h"
#include "device/StopSignals.h"
#include "protocol/SettingsTextFile.h"
#include "session/ActivityLog.h"
#include "session/WriteSequence.h"

namespace {

// LOAD as the page runs it: the file refused whole or applied in its order, with the same log lines.
bool LoadFile(const ActivityLog& log, PageModel& page, PagerModel model, const std::string& bytes, AccessLevel accessLevel) {
    log.Write("load", "");
    const SettingsFileLoad load = ParseSettingsTextFile(model, bytes, accessLevel);
    if (load.outcome != LoadOutcome::Loaded) {
        PrintError(load.message + "\n");
        if (load.outcome != LoadOutcome::NotThisModel) log.Write("load", load.message);
        return false;
    }
    page.Load(load.update);
    log.Write("load", "Successfully Load");
    return true;
}

// One line per written pager: the LOG line, its Pager Number and its seven capcodes.
std::string WrittenLine(const PagerSettings& written, const std::string& logLine) {
    std::string line = logLine + "\t" + written.pagerNumber + "\t";
    for (std::size_t number = 0; number < written.capcodes.size(); ++number)
        line += (number ? " " : "") + written.capcodes[number];
    return line + "\n";
}

enum class NextStep { Write, Stop, InputEnded };

// Enter goes on to the next pager, "q" stops; the end of the input ends the batch short.
NextStep AskForNextPager(const PagerSettings& next) {
    PrintError("Next: Pager Number " + next.pagerNumber + ". Enter: write it, q: stop\n");
    const std::optional<std::string> answer = ReadInputLine();
    if (!answer) return NextStep::InputEnded;
    return answer->empty() || ((*answer)[0] != 'q' && (*answer)[0] != 'Q') ? NextStep::Write : NextStep::Stop;
}

// --count: a whole number of pagers from 1 up, digits only.
std::optional<int> CountOf(const std::string& text) {
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < 1) return std::nullopt;
    return count;
}

}  // namespace

int WriteCommand(const CliArguments& arguments, const Surroundings& around) {
    std::string port, path, selection = "MIRALDOS";
    int count = 1;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--count" && at + 1 < arguments.size()) {
            const std::optional<int> parsed = CountOf(arguments[++at]);
            if (!parsed) {
                PrintError("quenlark-cli: --count is a whole number from 1 to " +
                           std::to_string(std::numeric_limits<int>::max()) + "\n");
                return kExitUsage;
            }
            count = *parsed;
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
    RegularFile file(path, FileAccess::Read);
    if (!file.IsOpen()) {
        PrintError("Cannot open the file " + path + ": " + file.Reason() + "\n");
        return kExitCheckFailed;
    }
    const std::string bytes = file.Read(kMaxSettingsFileSize + 1);

    CliSession cli(around);
    PagerModel model{};
    if (const int failed = ConnectPage(cli, port, selection, model); failed != kExitSuccess) return failed;

    TerminalPage terminal(model);
    PageModel& page = terminal.page;
    if (!LoadFile(cli.session.Log(), page, model, bytes, cli.session.Access())) return kExitCheckFailed;

    for (int pager = 1; pager <= count; ++pager) {
        const NextStep next = pager > 1 ? AskForNextPager(page.Settings()) : NextStep::Write;
        if (next == NextStep::Stop) {
            PrintError("Stopped; pagers written: " + std::to_string(pager - 1) + "\n");
            return kExitSuccess;
        }
        if (next == NextStep::InputEnded) {
            PrintError("Stopped: the input ended; pagers written: " + std::to_string(pager - 1) + " of " +
                       std::to_string(count) + "\n");
            return kExitInputEnded;
        }
        const PagerSettings written = page.Settings();
        WriteResult result;
        {
            ProgressLine progress("Write");
            terminal.ShowProgressOn(&progress);
            result = RunWrite(cli.session, page, terminal);
            terminal.ShowProgressOn(nullptr);
        }
        cli.EndExchange();
        switch (result.outcome) {
            case WriteOutcome::Written:
                // The pager is written, but a script that cannot see it would lose count.
                if (!PrintOut(WrittenLine(written, result.message))) return kExitOutputFailed;
                break;
            case WriteOutcome::CheckFailed: PrintError(result.message + "\n"); return kExitCheckFailed;
            case WriteOutcome::NotConfirmed:
            case WriteOutcome::NoSuccess: PrintError(result.message + "\n"); return kExitExchangeFailed;
        }
    }
    return kExitSuccess;
}
