#pragma once
// The high-score label of the play scene: "High Score:  " and the best score, or "New High:  "
// and the run's score while the run is beating it.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Label.h"

class HighScore : public engine::Behaviour {
    CHROMA_COMPONENT(HighScore)
public:
    engine::Ref<engine::Label> score; // the label on its own entity, found when created

    void Fields(engine::FieldVisitor& v) override { v("score", score); }

    void Created() override;
    void FirstTick() override;
    void Tick(float dt) override;
};
