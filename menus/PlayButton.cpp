#include "menus/PlayButton.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(PlayButton)

void PlayButton::Tick(float) {}
