#include "gameplay/Border2.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Border2)

void Border2::TriggerContact(engine::Entity&) {}
