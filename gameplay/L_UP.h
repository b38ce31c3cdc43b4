#pragma once
// The level-up popup: a world-space text that flickers in random colours and grows for 2 s,
// then disappears in one tick. Its words come with its template.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/WorldText.h"

class L_UP : public engine::Behaviour {
    CHROMA_COMPONENT(L_UP)
public:
    static constexpr float maxtimer = 2; // display time, seconds

    engine::Ref<engine::WorldText> textMesh; // the text on the popup's own entity
    float time = maxtimer;                   // remaining display time, seconds

    void Fields(engine::FieldVisitor& v) override {
        v("textMesh", textMesh);
        v("time", time);
    }

    void Created() override;
    void Tick(float dt) override;
};
