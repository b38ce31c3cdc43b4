#include "feedback/ClickSound.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(ClickSound,
                [](engine::ClassInfo<ClickSound>& c) { c.Method("Click", &ClickSound::Click); })

void ClickSound::Click() {}
