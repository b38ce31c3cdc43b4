/*
 * Destroys an entity on contact when its tag is exactly "Bullet" and ignores the others.
 */
#include "gameplay/ScriptGameBorder.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(ScriptGameBorder)

void ScriptGameBorder::TriggerContact(engine::Entity& other) {
    if (other.tag == "Bullet") {
        world().Destroy(other);
    }
}
