#pragma once
// The coin text a killed enemy leaves ("Coins +" and the reward, written by the enemy): it
// flies in a straight line towards the coin counter near the top-left corner of the view, at a
// speed that follows the frame time. It neither stops at the target nor removes itself; its
// template or a border takes it away.

#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"

#include <string>

class CoinPopup : public engine::Behaviour {
    CHROMA_COMPONENT(CoinPopup)
public:
    engine::Ref<engine::Body> par; // the body on the popup's own entity, found on the first tick
    engine::Vec3 move1;            // target point, (-6.8, 3.5) from the first tick
    engine::Vec3 move2;            // start point: the popup's position on the first tick
    engine::Vec3 dir;              // move1 - move2

    void Fields(engine::FieldVisitor& v) override {
        v("par", par);
        v("move1", move1);
        v("move2", move2);
        v("dir", dir);
    }

    // Writes the popup's words, for a spawner that fills them in after the spawn.
    void SetText(const std::string& words);

    void FirstTick() override;
    void Tick(float dt) override;
};
