#pragma once
// The capcode routines of the PELLWIN page, which the ZUNOVEX page shares. The pages reach them
// through CapcodeRoutines.h.
#include "protocol/CapcodeEngine.h"

extern const CapcodeModel kPellwinCapcodes;
