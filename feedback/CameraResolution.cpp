#include "feedback/CameraResolution.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(CameraResolution)

void CameraResolution::FirstTick() {}
