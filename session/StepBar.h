#pragma once
#include <functional>

#include "device/PumpMessages.h"
#include "protocol/WaitSteps.h"

// For each position of `steps`: the bar to that position (when there is one to show it), then one
// wait of the steps' length on `waits`. Without a bar the waits still happen. The waits of a command run
// through Exchange::Wait instead, which moves the bar after each wait.
void StepBar(const Waits& waits, const WaitSteps& steps, const std::function<void(int position)>& show);
