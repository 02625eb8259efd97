#include "ui/Three.h"
#include "ui/One.h"
