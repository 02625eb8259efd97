// quenlark-cli: the programmer from a script or a machine without a desktop, on the same session
// as the window.
#include <QCoreApplication>
#include <csignal>
#include <string_view>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Terminal.h"
#include "device/Console.h"
#include "device/StopSignals.h"
#include "session/Surroundings.h"

namespace {

// One subcommand: the name typed after the program name, its usage text (which may span several
// lines), and the function that runs it with the arguments that follow.
struct Subcommand {
    std::string_view name;
    std::string_view usage;
    int (*run)(const CliArguments&, const Surroundings&);
};

// Names are matched exactly and in this order, and the usage lists them in the same order.
constexpr Subcommand kSubcommands[] = {
    {"ports", "ports                 search every port; one line each: port, TAB, probe result", PortsCommand},
    {"identify", "identify PORT         model word and version code of the programmer on PORT", IdentifyCommand},
    {"read", "read PORT [-o FILE]   READ into a settings text file (FILE, or stdout; -o - is stdout)", ReadCommand},
    {"write", "write PORT FILE [--count N]\n"
              "                        LOAD FILE and WRITE it; with N, N pagers in a row, each the next\n"
              "                        pager number: Enter between them goes on, q stops", WriteCommand},
};

// Sent as bytes with fwrite: to stdout for --help, and to stderr after a usage error or an unknown
// subcommand.
void PrintUsage(FILE* to) {
    std::string text = "usage: quenlark-cli SUBCOMMAND [ARGUMENTS]\n";
    for (const Subcommand& subcommand : kSubcommands) text += "  " + std::string(subcommand.usage) + "\n";
    text += "  read and write on a MIRALDOS or QUENLARK programmer: --model MIRALDOS|PELLWIN picks the page\n";
    text +=
        "exit codes: 0 success, 2 usage error, 3 a check failed, 4 no programmer, 5 an exchange failed,\n"
        "  6 the result could not be written (stdout, or FILE of -o: the text then goes to stdout),\n"
        "  7 the input ended before --count pagers were written, 130/143 stopped by Ctrl-C/SIGTERM\n";
    std::fwrite(text.data(), 1, text.size(), to);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    UseBinaryStandardStreams();
    const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
    // The day's log goes where the window's goes.
    const Surroundings around = RunningSurroundings();
    // Problems in preparing the file layout are reported, but the command still runs.
    for (const std::string& problem : PrepareFileLayout(around.Layout(), around.Now())) PrintError(problem + "\n");
    // Help is recognised only as the first argument, and it exits with success.
    if (arguments.size() >= 2 && (arguments[1] == "--help" || arguments[1] == "-h")) {
        PrintUsage(stdout);
        return kExitSuccess;
    }
    // With no arguments the name is empty and matches nothing, so only the usage is printed,
    // without the unknown-subcommand line.
    const std::string_view name = arguments.size() >= 2 ? std::string_view(arguments[1]) : "";
    for (const Subcommand& subcommand : kSubcommands) {
        if (subcommand.name != name) continue;
        // Ctrl-C and SIGTERM unwind the command, so that the port is given back as after any end.
        CatchStopSignals();
        int code = kExitSuccess;
        // A StopRequested leaves code at kExitSuccess; the caught-signal check below then decides
        // the exit.
        try {
            // The command sees only what follows its name: "write COM3 f.txt" gives {"COM3",
            // "f.txt"}.
            code = subcommand.run(CliArguments(arguments.begin() + 2, arguments.end()), around);
        } catch (const StopRequested&) {
        }
        // Checked before the command's own code, so a stopped command exits as the usage says,
        // with 130 or 143.
        if (const int signal = CaughtStopSignal()) {
            PrintError(std::string("quenlark-cli: stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + "\n");
            return ExitBySignal(signal);
        }
        // A command that returns kExitUsage gets the usage printed on stderr.
        if (code == kExitUsage) PrintUsage(stderr);
        return code;
    }
    if (!name.empty()) PrintError("quenlark-cli: unknown subcommand '" + std::string(name) + "'\n");
    PrintUsage(stderr);
    return kExitUsage;
}
