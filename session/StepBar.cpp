#include "session/StepBar.h"

#include "device/PumpMessages.h"

void StepBar(const WaitSteps& steps, const std::function<void(int position)>& show) {
    for (int position = steps.first; position <= steps.last; ++position) {
        if (show) show(position);
        PumpMessagesFor(steps.milliseconds);
    }
}
