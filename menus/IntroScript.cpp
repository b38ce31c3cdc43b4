#include "menus/IntroScript.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

#include <cstring>

CHROMA_REGISTER(IntroScript,
                [](engine::ClassInfo<IntroScript>& c) { c.Method("Now", &IntroScript::Now); })

namespace {

// The games-service behaviour is looked up by its scene-data name, so the intro runs (and skips
// the sign-in) in builds and scenes that do not carry it.
constexpr const char* kGamesServiceType = "GamesServicesScript";

engine::Behaviour* FindGamesService(engine::World& world) {
    engine::Behaviour* found = nullptr;
    world.ForEachLive([&](engine::Entity& e) {
        if (found || !e.ActiveInScene()) {
            return;
        }
        for (const auto& component : e.Components()) {
            if (std::strcmp(component->TypeName(), kGamesServiceType) == 0) {
                if (engine::Behaviour* behaviour = component->AsBehaviour()) {
                    found = behaviour;
                    return;
                }
            }
        }
    });
    return found;
}

} // namespace

void IntroScript::FirstTick() {
    Invoke("Now", 0.6f);
}

void IntroScript::Tick(float dt) {
    time -= dt;
    // The load happens at the end of the frame; asking again on a later tick is harmless.
    if (time <= 0) {
        world().LoadScene("MainMenu");
    }
}

void IntroScript::Now() {
    if (engine::Behaviour* service = FindGamesService(world())) {
        service->CallMethod("SignIntoService");
    }
}
