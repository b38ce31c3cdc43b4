#include "gameplay/EnemyTarget.h"

#include "engine/core/Entity.h"

EnemyTarget* EnemyTarget::Find(const engine::Entity& entity, std::string_view kind) {
    for (const auto& component : entity.Components()) {
        if (component->TypeName() == kind) {
            if (auto* enemy = dynamic_cast<EnemyTarget*>(component.get())) {
                return enemy;
            }
        }
    }
    return nullptr;
}

EnemyTarget* EnemyTarget::FindAnyKind(const engine::Entity& entity) {
    for (std::string_view kind : {"Enemy1", "Enemy2", "Enemy3", "Enemy4"}) {
        if (EnemyTarget* enemy = Find(entity, kind)) {
            return enemy;
        }
    }
    return nullptr;
}
