#pragma once
// Runs the ship showcase: on its first tick it lays a bullet-removing edge along the border of
// the visible screen (computed once; a later resize does not move it), and each release of
// the pointer over a ship's selection frame selects that frame and shows its panel, turning
// the frame selected before off first. A release over a collider without a frame leaves no
// frame selected; a release over empty space, or over the UI (a panel's buttons), changes
// nothing. Each frame also has a see-through UI button over it that calls SelectFrame, so the
// keys' focus ring can reach the frames as it reaches the panels' buttons.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/TemplateRef.h"
#include "shipkit/BaseFrameController.h"

#include <string>
#include <vector>

class SceneController : public engine::Behaviour {
    CHROMA_COMPONENT(SceneController)
public:
    std::vector<engine::TemplateRef> arrayShips; // the showcase's ships (for reference only)

    void Fields(engine::FieldVisitor& v) override { v("arrayShips", arrayShips); }

    void FirstTick() override;
    void Tick(float dt) override;
    void TriggerContact(engine::Entity& other) override;

    BaseFrameController* SelectedFrame() const { return selectedFrame.Get(); }
    // Selects the frame of that entity name (a frame's select button); another name does
    // nothing.
    void SelectFrame(const std::string& frameName);

private:
    void Select(BaseFrameController* next);
    engine::Ref<BaseFrameController> selectedFrame;
};
