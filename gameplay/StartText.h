#pragma once
// The start countdown of a run: "3", "2", "1", "Start!" in flickering colours over the first
// 4 s of scaled time, then it removes itself. Nothing waits for it.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Label.h"

class StartText : public engine::Behaviour {
    CHROMA_COMPONENT(StartText)
public:
    engine::Ref<engine::Label> textMesh; // the first label on the entity or its children
    float destroytime = 4;               // remaining countdown, seconds

    void Fields(engine::FieldVisitor& v) override {
        v("textMesh", textMesh);
        v("destroytime", destroytime);
    }

    void Created() override;
    void Tick(float dt) override;
};
