#pragma once
// Drawing uses the engine's colour, shared with scene data and the components.

#include "engine/base/Color.h"
