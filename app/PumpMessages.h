#pragma once
#include <functional>

// The program's only delay primitive: keeps dispatching window messages until the time has
// passed, sleeping while there is nothing to do.
void PumpMessagesFor(int milliseconds);

// Tests replace the real wait with a virtual clock; an empty function restores the real one.
using WaitOverride = std::function<void(int milliseconds)>;
void SetWaitOverride(WaitOverride wait);
