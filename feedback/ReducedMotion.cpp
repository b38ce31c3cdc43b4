/*
 * Stores the switch as an integer, where nothing but 1 reads as on.
 */
#include "feedback/ReducedMotion.h"

#include "engine/platform/Settings.h"

bool ReducedMotion::On() {
    return engine::Settings::GetInt(kKey, 0) == 1;
}

void ReducedMotion::Set(bool on) {
    engine::Settings::SetInt(kKey, on ? 1 : 0);
}
