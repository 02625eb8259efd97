/*
 * Builds the running program's surroundings: the layout chosen from its places, the system clock
 * and default waits.
 */
#include "session/Surroundings.h"

Surroundings RunningSurroundings() { return Surroundings(ChooseFileLayout(RunningPlaces())); }
