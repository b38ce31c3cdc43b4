#pragma once
// What the pickup tests share: a world built in code with a sound manager that plays the
// pickups' sounds, ships and other round bodies, frames of a fixed length and the sounds heard.

#include "feedback/AudioManager.h"

#include "engine/core/Body.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pickuptest {

constexpr float kDt = 1.0f / 64;

class PickupWorld : public testing::Test {
protected:
    void SetUp() override {
        engine::ClassRegistry::Instance().ResetStatics();
        world.time().fixedDeltaTime = 0.02f;
        auto manager = std::make_unique<AudioManager>();
        for (const char* name : {"CoinPick", "Shield", "Bomb", "Button"}) {
            Sound entry;
            entry.name = name;
            entry.clip = name;
            manager->sounds.push_back(entry);
        }
        world.CreateEntity("AudioManager").AddComponent(std::move(manager));
    }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }

    engine::Entity& Body(const std::string& name, const std::string& tag, engine::Vec3 at,
                         float radius) {
        engine::Entity& e = world.CreateEntity(name);
        e.tag = tag;
        e.SetPosition(at);
        e.Add<engine::Body>();
        // The shape is made when the collider is attached, so its size is set before.
        auto collider = std::make_unique<engine::CircleCollider>();
        collider->radius = radius;
        e.AddComponent(std::move(collider));
        return e;
    }
    engine::Entity& Ship(engine::Vec3 at = {}) { return Body("Player", "Player", at, 0.5f); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame(kDt);
        }
    }
    // The sounds played since the last call.
    std::vector<std::string> Heard() {
        std::vector<std::string> heard;
        heard.swap(world.systems().soundsPlayed);
        return heard;
    }

    engine::World world{engine::SceneLoader::Files()};
};

} // namespace pickuptest
