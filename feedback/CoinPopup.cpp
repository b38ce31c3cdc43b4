#include "feedback/CoinPopup.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldText.h"

CHROMA_REGISTER(CoinPopup)

void CoinPopup::SetText(const std::string& words) {
    if (auto* text = entity().Get<engine::WorldText>()) {
        text->text = words;
    }
}

void CoinPopup::FirstTick() {
    par = entity().Get<engine::Body>();
    move1 = {-6.8f, 3.5f, 0};
    move2 = entity().Position();
}

void CoinPopup::Tick(float dt) {
    dir = move1 - move2;
    // The heading is fixed at the start; the speed follows the frame time, so at 60 ticks a
    // second the start-to-target distance takes 4 s and the popup flies on past the target.
    if (auto* body = par.Get()) {
        body->SetVelocity(dir.XY() * (15 * dt));
    }
}
