#include "pickups/SheildPowerup.h"

#include "feedback/AudioManager.h"
#include "gameplay/Score.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"

#include <cmath>
#include <numbers>

CHROMA_REGISTER(SheildPowerup)

void SheildPowerup::FirstTick() {
    rb = entity().Get<engine::Body>();
    if (engine::Body* body = rb.Get()) {
        // Backwards along its own right-pointing axis: toward -x when unrotated.
        const float radians = entity().Rotation() * std::numbers::pi_v<float> / 180;
        body->SetVelocity({-std::cos(radians) * speed, -std::sin(radians) * speed});
    }
}

void SheildPowerup::TriggerContact(engine::Entity& other) {
    if (other.tag != "Player") {
        return;
    }
    // The announcement takes its word from its template's text, so it is set before the spawn.
    if (engine::WorldText* text = Text.Get()) {
        text->text = "SHIELD";
    }
    AudioManager::PlayIn(world(), "Shield");
    world().Spawn(Object, {5, 0, 0}, 0);
    Score::Shield = 1; // the score keeper starts the shield on its next tick
    Wrapping::Increase(GameSaveLoad::PowerUps, 1);
    world().Destroy(entity());
}
