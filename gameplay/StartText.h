#pragma once
// The start countdown of a run: "3", "2", "1", "Start!" in flickering colours over the first
// 4 s of scaled time, then it removes itself. Nothing waits for it. Each colour is drawn at
// random and lifted toward white until it stands at least 3:1 against the backdrop behind it
// (the contrast large text needs to be read), so no dark blue "1" sinks into the night.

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

    // The lightest of the play scene's backdrop behind the digits (its nebula; the stars are
    // specks), and the contrast every colour keeps against it.
    static constexpr engine::Color kBackdrop{0.165f, 0.122f, 0.271f, 1};
    static constexpr float kContrast = 3;
    // The colour itself when it stands out enough, else the least mix of it with white that
    // does.
    static engine::Color Readable(engine::Color colour);
};
