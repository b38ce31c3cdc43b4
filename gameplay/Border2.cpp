/*
 * Destroys each entity that touches the border, sparing by tag alone those marked "Player".
 */
#include "gameplay/Border2.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(Border2)

void Border2::TriggerContact(engine::Entity& other) {
    if (other.tag != "Player") {
        world().Destroy(other);
    }
}
