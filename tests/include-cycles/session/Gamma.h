#pragma once
#include "session/Alpha.h"
