#include "enemies/EnemyRules.h"

void EnemyRules::SetPopupText(engine::WorldText* text, const engine::TemplateRef& popup,
                              const std::string& words) {
    // The text is written into the popup template itself, so the popup spawned from it next
    // shows these words. Without a text named in the scene, the template's own text serves.
    if (!text) {
        if (engine::Entity* templ = popup.Get()) {
            text = templ->GetInChildren<engine::WorldText>();
        }
    }
    if (text) {
        text->text = words;
    }
}

void EnemyRules::SpawnAt(engine::World& world, const engine::TemplateRef& templ, engine::Vec3 at) {
    if (!templ.Empty()) {
        world.Spawn(templ, at, 0);
    }
}

engine::Routine EnemyRules::RemoveSoon(engine::EntityRef self) {
    co_await engine::Wait(0); // the delayed-call phase of this same frame, after the contacts
    if (engine::Entity* entity = self.Get()) {
        entity->world().Destroy(*entity);
    }
}
