#include "pickups/ScoreMultiply.h"

#include "feedback/AudioManager.h"
#include "gameplay/Score.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"

#include <cmath>
#include <numbers>

CHROMA_REGISTER(ScoreMultiply)

void ScoreMultiply::FirstTick() {
    rb = entity().Get<engine::Body>();
    if (engine::Body* body = rb.Get()) {
        // Backwards along its own right-pointing axis: toward -x when unrotated.
        const float radians = entity().Rotation() * std::numbers::pi_v<float> / 180;
        body->SetVelocity({-std::cos(radians) * speed, -std::sin(radians) * speed});
    }
}

void ScoreMultiply::TriggerContact(engine::Entity& other) {
    if (other.tag != "Player") {
        return;
    }
    AudioManager::PlayIn(world(), "CoinPick");
    Score::Scorex2 = 1; // the score keeper starts the doubler on its next tick
    Wrapping::Increase(GameSaveLoad::PowerUps, 1);
    world().Destroy(entity());
}
