#pragma once

// One fixed wait: positions first..last, each set after one wait of `milliseconds`.
struct WaitSteps {
    int first = 0;
    int last = -1;
    int milliseconds = 0;
    // The TORVEK, PELLWIN and ZUNOVEX pages stop waiting once the link has dropped.
    bool endWhenLinkDrops = false;
};
