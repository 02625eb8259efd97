#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;

// Ctrl-C (SIGINT) and SIGTERM (on Windows: Ctrl-C, Ctrl-Break and the console closing) for a program that must end through its normal path, so that the
// port's line settings come back, its exclusivity is cleared and its lock released. The handler
// only notes the signal and wakes the waits (nothing else is safe inside it); the next wait that
// returns to plain code throws StopRequested, which unwinds the command like any error.
struct StopRequested {
    int signal = 0;
};

// Installs the handlers. A second signal of the same kind ends the program at once, as it would
// without them. The window program does not call this: its waits never throw.
void CatchStopSignals();
// The signal caught, or 0.
int CaughtStopSignal();
// Calls `onStop` from this thread's event loop once a stop signal comes, while the returned object
// lives; nullptr before CatchStopSignals.
std::unique_ptr<QObject> NotifyOnStopSignal(std::function<void()> onStop);
// Throws StopRequested when a signal came, unless an event loop is running on this thread: a
// handler it dispatches must not be left by an exception, so the wait that runs that loop throws
// once it has returned.
void ThrowIfStopRequested();

// Worker threads call this first: the stop signals are the main thread's, whose waits watch for
// them, and a device read in a worker must not end early because a signal landed there.
void KeepStopSignalsFromThisThread();

// One line typed on stdin, without its newline; none at the end of the input. Waits without a
// core; a stop signal throws StopRequested.
std::optional<std::string> ReadInputLine();
