#pragma once
// The physics area uses the engine's plain vector, so positions cross from transforms to bodies
// without conversion.

#include "engine/base/Vec2.h"
