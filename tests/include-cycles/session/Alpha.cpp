#include "session/Alpha.h"
#include "session/Beta.h"
