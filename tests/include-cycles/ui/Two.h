#pragma once
#include "ui/Three.h"
