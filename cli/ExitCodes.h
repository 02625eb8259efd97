#pragma once

// What quenlark-cli tells a script.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitUsage = 2,
    kExitCheckFailed = 3,   // the page's checks, or a bad settings file
    kExitNoProgrammer = 4,  // nothing found, the port cannot be opened, or an unrecognised reply
    kExitExchangeFailed = 5,
};
