/*
 * Finds the label on creation, fills it on the first tick and rewrites it on every later one, so
 * the text follows the saved best and the running score.
 */
#include "gameplay/HighScore.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/render/NumberFormat.h"
#include "state/GameSaveLoad.h"

CHROMA_REGISTER(HighScore)

namespace {

std::string BestText() {
    return "High Score:  " + engine::NumberFormat::Thousands(GameSaveLoad::highScoreL);
}

} // namespace

void HighScore::Created() {
    score = entity().Get<engine::Label>();
}

void HighScore::FirstTick() {
    if (auto* label = score.Get()) {
        label->text = BestText();
    }
}

void HighScore::Tick(float) {
    auto* label = score.Get();
    if (!label) {
        return;
    }
    // Strictly greater: a score equal to the best still shows "High Score".
    if (GameSaveLoad::scoreValue > GameSaveLoad::highScoreL) {
        label->text = "New High:  " + engine::NumberFormat::Thousands(GameSaveLoad::scoreValue);
    } else {
        label->text = BestText();
    }
}
