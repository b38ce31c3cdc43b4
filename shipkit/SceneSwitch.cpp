/*
 * Loads the configured scene when Open is called, which is registered by name for a button's use.
 */
#include "shipkit/SceneSwitch.h"

#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(SceneSwitch,
                [](engine::ClassInfo<SceneSwitch>& c) { c.Method("Open", &SceneSwitch::Open); })

void SceneSwitch::Open() {
    // An empty name loads nothing.
    if (sceneName.empty()) {
        engine::Log::Warning("SceneSwitch on " + entity().name + " names no scene");
        return;
    }
    world().LoadScene(sceneName);
}
