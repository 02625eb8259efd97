#include "ui/One.h"
#include "ui/Two.h"
