/*
 * Looks the name up in the current world on every call, caching nothing.
 */
#include "engine/core/TemplateRef.h"

#include "engine/core/World.h"

namespace engine {

Entity* TemplateRef::Get() const {
    World* world = World::CurrentOrNull();
    return world ? world->FindTemplate(name_) : nullptr;
}

} // namespace engine
