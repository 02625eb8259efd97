#include "session/Beta.h"
#include "session/Alpha.h"
