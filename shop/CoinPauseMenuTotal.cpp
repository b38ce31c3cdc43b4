/*
 * Puts the registry's coin count on the label of its own entity, and touches the label only when
 * the formatted text differs.
 */
#include "shop/CoinPauseMenuTotal.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/render/NumberFormat.h"
#include "state/GameSaveLoad.h"

CHROMA_REGISTER(CoinPauseMenuTotal)

void CoinPauseMenuTotal::FirstTick() {
    text_ = entity().Get<engine::Label>();
}

void CoinPauseMenuTotal::Tick(float) {
    // When the reference yields no label, the tick does nothing.
    if (auto* label = text_.Get()) {
        std::string shown = engine::NumberFormat::Thousands(GameSaveLoad::CValue);
        if (label->text != shown) {
            label->text = std::move(shown);
        }
    }
}
