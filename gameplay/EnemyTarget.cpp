/*
 * Finds an entity's enemy behaviour by class name, either one given kind or the first match in the
 * colour table.
 */
#include "gameplay/EnemyTarget.h"

#include "engine/core/Entity.h"
#include "gameplay/Colours.h"

EnemyTarget* EnemyTarget::Find(const engine::Entity& entity, std::string_view kind) {
    for (const auto& component : entity.Components()) {
        if (component->TypeName() == kind) {
            // The name alone does not give an EnemyTarget pointer; the cast crosses from the
            // component to that separate base, and a failed cast lets the search go on.
            if (auto* enemy = dynamic_cast<EnemyTarget*>(component.get())) {
                return enemy;
            }
        }
    }
    return nullptr;
}

EnemyTarget* EnemyTarget::FindAnyKind(const engine::Entity& entity) {
    for (const Colour& colour : kColours) {
        if (EnemyTarget* enemy = Find(entity, colour.enemyClass)) {
            return enemy;
        }
    }
    return nullptr;
}
