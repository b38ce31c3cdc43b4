#pragma once
// What the ship kit tests share: a fresh world with a camera at the origin (1920 x 1080 screen,
// 5 units half height), a quiet log, a plain bullet template "Bolt" (a body, a small trigger
// circle, tag "Bullet"), and helpers to step time and to click at a world point.

#include "engine/base/Log.h"
#include "engine/core/Body.h"
#include "engine/core/Camera.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipkittest {

class ShipKitTest : public testing::Test {
protected:
    void SetUp() override {
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Log::SetEcho(false);
        engine::Log::Take();
        camera_ = world_.CreateEntity("Main Camera").Add<engine::Camera>();
        engine::Entity& bolt = world_.CreateTemplate("Bolt");
        bolt.tag = "Bullet";
        bolt.Add<engine::Body>();
        bolt.Add<engine::CircleCollider>()->radius = 0.1f;
    }
    void TearDown() override {
        engine::Log::Take();
        engine::Log::SetEcho(true);
        engine::ClassRegistry::Instance().ResetStatics();
    }

    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) {
            world_.systems().input().BeginFrame(dt);
            world_.Frame(dt);
        }
    }
    void Seconds(float seconds, float dt = 0.02f) {
        Frames(static_cast<int>(seconds / dt + 0.5f), dt);
    }

    // A press and, a frame later, a release of the mouse at a world point.
    void Click(engine::Vec2 at) {
        const engine::Vec2 screen = camera_->WorldToScreen(at);
        auto& input = world_.systems().input();
        input.MouseButton(true, screen.x, screen.y);
        Frames(1);
        input.MouseButton(false, screen.x, screen.y);
        Frames(1);
    }

    std::vector<engine::Entity*> Tagged(const std::string& tag) const {
        return world_.FindAllWithTag(tag);
    }

    static std::vector<std::string> Warnings() {
        std::vector<std::string> found;
        for (const auto& line : engine::Log::Take()) {
            if (line.level == engine::LogLevel::Warning) {
                found.push_back(line.text);
            }
        }
        return found;
    }

    engine::World world_{engine::SceneLoader::Files()};
    engine::Camera* camera_ = nullptr;
};

} // namespace shipkittest
