#pragma once
// The score text a killed enemy leaves where it died ("Score +" and the reward, written by the
// enemy into the template): it drifts up and to the left, slowing down, swells and shrinks in a
// random colour, and is gone after one second.

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/WorldText.h"

#include <cstdint>
#include <string>

class DamagePopup : public engine::Behaviour {
    CHROMA_COMPONENT(DamagePopup)
public:
    static constexpr float maxtimer = 1; // display time, seconds

    engine::Ref<engine::WorldText> textMesh; // the text on the popup's own entity
    float time = maxtimer;                   // remaining display time, seconds
    engine::Color textColor{0, 0, 0, 0};     // colour used by the last step; nothing assigns it
    // Drawing order of the newest popup of this class; never reset during the process.
    static inline int32_t sortingOrder = 0;
    engine::Vec3 moveVector; // current drift velocity, units per second

    void Fields(engine::FieldVisitor& v) override {
        v("textMesh", textMesh);
        v("time", time);
        v("textColor", textColor);
        v("moveVector", moveVector);
    }

    // Writes the popup's words, for a spawner that fills them in after the spawn.
    void SetText(const std::string& words);

    void Created() override;
    void Tick(float dt) override;
};
