/*
 * Runs a fixed number of equal waits, moving an optional bar to each position just before its
 * wait.
 */
#include "session/StepBar.h"

#include "device/PumpMessages.h"

void StepBar(const Waits& waits, const WaitSteps& steps, const std::function<void(int position)>& show) {
    for (int position = steps.first; position <= steps.last; ++position) {
        if (show) show(position);
        waits.For(steps.milliseconds);
    }
}
