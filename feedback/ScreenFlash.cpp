/*
 * Reads the setting once, at creation, so changing it later leaves existing flashes as they are.
 */
#include "feedback/ScreenFlash.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "feedback/ReducedMotion.h"

CHROMA_REGISTER(ScreenFlash)

void ScreenFlash::Created() {
    if (ReducedMotion::On()) {
        entity().SetActive(false);
    }
}
