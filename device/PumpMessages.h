#pragma once
#include <functional>

// The program's only delay primitive: keeps dispatching window messages until the time has
// passed, sleeping while there is nothing to do. In a program that catches the stop signals
// (device/StopSignals.h) a wait ends early on one and throws StopRequested.
void PumpMessagesFor(int milliseconds);

// Tests replace the real wait with a virtual clock; an empty function restores the real one.
using WaitOverride = std::function<void(int milliseconds)>;
void SetWaitOverride(WaitOverride wait);

// A run of consecutive waits kept to one schedule: each wait ends when the sum of the waits so far
// has passed since the first began, so the small lateness of one wait is taken from the next
// instead of adding up over a long progress run. Under a wait override every wait is passed on.
class PumpSchedule {
public:
    void Wait(int milliseconds);

private:
    long long startNs_ = -1;
    long long dueNs_ = 0;
};
