#include "shipkit/SceneController.h"

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/EdgeCollider.h"
#include "engine/core/Entity.h"
#include "engine/core/UiInput.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

CHROMA_REGISTER(SceneController, [](engine::ClassInfo<SceneController>& c) {
    c.Method("SelectFrame", &SceneController::SelectFrame);
})

void SceneController::FirstTick() {
    auto* edge = entity().Get<engine::EdgeCollider>();
    const engine::Camera* camera = engine::Camera::Main(world());
    if (!edge || !camera) {
        return;
    }
    const engine::WorldSystems& systems = world().systems();
    const engine::Vec2 a = camera->ScreenToWorld({0, 0});
    const engine::Vec2 c = camera->ScreenToWorld(
        {static_cast<float>(systems.screenWidth), static_cast<float>(systems.screenHeight)});
    // The edge is the collider's own line, so the corners go into the entity's frame; on an
    // entity at the origin they are the world points themselves.
    std::vector<engine::Vec2> points;
    for (engine::Vec2 corner : {a, engine::Vec2{a.x, c.y}, c, engine::Vec2{c.x, a.y}, a}) {
        points.push_back(entity().WorldToLocal(corner));
    }
    edge->SetPoints(std::move(points), false);
}

void SceneController::TriggerContact(engine::Entity& other) {
    if (other.tag == "Bullet") {
        world().Destroy(other);
    }
}

void SceneController::Tick(float) {
    engine::WorldSystems& systems = world().systems();
    if (!systems.input().PointerReleased()) {
        return;
    }
    const engine::Camera* camera = engine::Camera::Main(world());
    if (!camera) {
        return;
    }
    const engine::ScreenPoint screen = systems.input().PointerPosition();
    // A click on a panel's control belongs to the panel: the bullets flying behind it are no
    // reason to close it.
    if (engine::UiInput::Covers(world(), screen)) {
        return;
    }
    const std::vector<engine::Entity*> hits =
        systems.QueryPoint(camera->ScreenToWorld({screen.x, screen.y}));
    if (hits.empty()) {
        return;
    }
    // Where colliders overlap (a bullet flying across a frame), the frame is the one meant.
    engine::Entity* hit = hits.front();
    for (engine::Entity* e : hits) {
        if (e->Get<BaseFrameController>()) {
            hit = e;
            break;
        }
    }
    Select(hit->Get<BaseFrameController>());
}

void SceneController::SelectFrame(const std::string& frameName) {
    engine::Entity* frame = world().FindByName(frameName);
    if (BaseFrameController* next = frame ? frame->Get<BaseFrameController>() : nullptr) {
        Select(next);
    }
}

void SceneController::Select(BaseFrameController* next) {
    if (BaseFrameController* previous = selectedFrame.Get()) {
        previous->TurnOff();
    }
    selectedFrame = next;
    if (next) {
        next->TurnOn();
    }
}
