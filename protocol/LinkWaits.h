#pragma once
#include "protocol/WaitSteps.h"

// The waits outside WRITE and READ, as data beside the command rows (CommandTraits.h): connecting,
// the HID scan, the port search, the port check dialog and the reconnection after a removal. Each
// wait is named once here; the code that waits and the benchmark read these names. A WaitSteps
// whose positions are a progress bar's moves the bar to each position before its wait.

// The window's start: the splash shown, then the port check dialog opens on its own.
struct StartupWaits {
    int afterSplashMs;      // the window waits with its splash before it builds its pages
    int portCheckAfterMs;   // from the end of the start until the pages and the port check dialog
};
inline constexpr StartupWaits kStartupWaits{
    .afterSplashMs = 2000,
    .portCheckAfterMs = 300,
};

// Connecting to a port: open, identify, the reply taken.
struct ConnectWaits {
    WaitSteps afterOpen;          // bar 0..29
    WaitSteps forIdentifyReply;   // bar 30..79, after the identify frame
    WaitSteps unrecognisedBar;    // the dialog's bar run on to 100 before the error shows
    int replyClearAfterMs;        // then the reply text is emptied (main-window timer 0)
};
inline constexpr ConnectWaits kConnectWaits{
    .afterOpen = {0, 29, 2},
    .forIdentifyReply = {30, 79, 5},
    .unrecognisedBar = {80, 100, 10},
    .replyClearAfterMs = 500,
};

// Asking one HID device who it is (the connection and the scan).
struct HidIdentifyWaits {
    int openSettleMs;   // after opening the device, before the identify frame
    int answerMs;       // for the answer, which the caller then takes
    int listedRowMs;    // the scan, after each row it lists
};
inline constexpr HidIdentifyWaits kHidIdentifyWaits{
    .openSettleMs = 200,
    .answerMs = 200,
    .listedRowMs = 100,
};

// The search through the device map's serial ports.
struct PortSearchWaits {
    int probeAnswerMs;       // after each identify frame of a probe
    int afterFirstProbeMs;   // before the second identify, when the first named no model
    WaitSteps perPortBar;    // positions past where the bar stood, after each examined port
    int barStart;            // where the bar stands when the search begins
    int barAdvance;          // how far each examined port moves it on
};
inline constexpr PortSearchWaits kPortSearchWaits{
    .probeAnswerMs = 200,
    .afterFirstProbeMs = 50,
    .perPortBar = {0, 3, 5},
    .barStart = 30,
    .barAdvance = 3,
};

// The port check dialog: its status line timers, the runs of its bar around a search and a
// Connection press without a ticked port.
struct PortCheckWaits {
    int firstSearchingStatusMs;  // the dialog's first showing
    int searchingStatusMs;       // Port search pressed
    int searchStartMs;           // from either until the search runs
    int readyStatusMs;
    int connectingStatusMs;
    WaitSteps startBar;          // before the search
    int startStepBusyMs;         // a step of it while a page's exchange runs
    WaitSteps afterSearch;       // no bar: two waits once the search has ended
    WaitSteps foundBar;          // from where the search left the bar (first) on to 85
    WaitSteps readyBar;
    WaitSteps noPortBar;         // Connection pressed without a ticked port
};
inline constexpr PortCheckWaits kPortCheckWaits{
    .firstSearchingStatusMs = 500,
    .searchingStatusMs = 400,
    .searchStartMs = 1000,
    .readyStatusMs = 300,
    .connectingStatusMs = 300,
    .startBar = {1, 30, 10},
    .startStepBusyMs = 20,
    .afterSearch = {0, 1, 30},
    .foundBar = {kPortSearchWaits.barStart, 85, 1},
    .readyBar = {85, 90, 1},
    .noPortBar = {80, 90, 10},
};

// After the connected serial programmer was removed, and after a HID removal notice.
struct ReconnectWaits {
    int afterRemovalMs;       // before looking whether the port came back
    int beforeRecheckMs;      // before the "Checking usb drive" dialog
    int recheckStartMs;       // from its showing until its bar starts
    WaitSteps recheckBar;     // then the last port is tried again
    int hidRecheckRetryMs;    // how often a HID removal that waits for a command looks again
};
inline constexpr ReconnectWaits kReconnectWaits{
    .afterRemovalMs = 300,
    .beforeRecheckMs = 100,
    .recheckStartMs = 100,
    .recheckBar = {0, 100, 10},
    .hidRecheckRetryMs = 100,
};


