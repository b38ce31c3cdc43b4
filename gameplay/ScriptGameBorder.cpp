#include "gameplay/ScriptGameBorder.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(ScriptGameBorder)

void ScriptGameBorder::TriggerContact(engine::Entity&) {}
