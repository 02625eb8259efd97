#pragma once
// The atomic file is device code (it works on the file system's calls); the session's callers
// keep this include.
#include "device/AtomicFile.h"
