#pragma once
// The MIRALDOS page's capcode routines. The page reaches them through CapcodeRoutines.h; it has no
// mode routine, and its Multiple is always allowed.
#include "protocol/CapcodeEngine.h"

extern const CapcodeModel kMiraldosCapcodes;
