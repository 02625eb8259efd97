#pragma once

// What quenlark-cli tells a script.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitUsage = 2,
    kExitCheckFailed = 3,   // the page's checks, or a bad settings file
    kExitNoProgrammer = 4,  // nothing found, the port cannot be opened, or an unrecognised reply
    kExitExchangeFailed = 5,
    kExitOutputFailed = 6,  // the result did not reach stdout or the file of -o (a failed save goes to stdout)
    kExitInputEnded = 7,    // a batch stopped short of its count because the input ended
};

// Ended by a signal: the shell's 128 + its number (130 Ctrl-C, 143 SIGTERM).
inline constexpr int ExitBySignal(int signal) { return 128 + signal; }
