#include "feedback/CameraResolution.h"

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

CHROMA_REGISTER(CameraResolution)

void CameraResolution::FirstTick() {
    const auto& systems = world().systems();
    // A screen without height has no ratio to keep: it counts as another shape.
    const bool sameShape =
        systems.screenHeight > 0 &&
        static_cast<float>(systems.screenWidth) / static_cast<float>(systems.screenHeight) ==
            targetRatio;
    if (sameShape) {
        return;
    }
    if (auto* camera = entity().Get<engine::Camera>()) {
        camera->SetAspect(targetRatio);
    }
}
