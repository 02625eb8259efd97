#pragma once
#include <functional>
#include <utility>

// The program's only delay primitive: keeps dispatching window messages until the time has
// passed, sleeping while there is nothing to do. In a program that catches the stop signals
// (device/StopSignals.h) a wait ends early on one and throws StopRequested.
void PumpMessagesFor(int milliseconds);

// The waits of whoever holds them (the session): PumpMessagesFor, or what a test puts in its place
// (a virtual clock), for that holder alone.
using WaitOverride = std::function<void(int milliseconds)>;
class Waits {
public:
    Waits() = default;  // the real waits
    explicit Waits(WaitOverride replacement) : replacement_(std::move(replacement)) {}
    void For(int milliseconds) const;
    bool Replaced() const { return bool(replacement_); }

private:
    WaitOverride replacement_;
};

// A run of consecutive waits kept to one schedule: each wait ends when the sum of the waits so far
// has passed since the first began, so the small lateness of one wait is taken from the next
// instead of adding up over a long progress run. Replaced waits get every wait passed on.
class PumpSchedule {
public:
    explicit PumpSchedule(Waits waits) : waits_(std::move(waits)) {}
    void Wait(int milliseconds);

private:
    Waits waits_;
    long long startNs_ = -1;
    long long dueNs_ = 0;
};
