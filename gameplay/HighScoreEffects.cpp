/*
 * Registers the marker class, which adds no logic here.
 */
#include "gameplay/HighScoreEffects.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(HighScoreEffects)
