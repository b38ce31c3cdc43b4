#pragma once
// The engine services that components reach through their world: the physics world and the
// bodies of entities, input, audio output, the screen size, and the journal of sounds played.
// The world owns one set; the launcher and tests choose the backends.

#include "engine/base/Vec2.h"
#include "engine/core/EntityId.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioDevice;
class Entity;
class World;

class WorldSystems {
public:
    explicit WorldSystems(World& world);
    ~WorldSystems();

    // The screen (window or headless surface) in pixels.
    int screenWidth = 1920;
    int screenHeight = 1080;

    // Touches, pointer, keys and focus, fed by the backend before each frame.
    Input& input() { return input_; }

    // The sound output: silent until the launcher opens the mixer.
    AudioDevice& audio() { return *audio_; }
    void SetAudio(std::unique_ptr<AudioDevice> audio);
    // Names of the sounds played since the state line last took them, kept only while some
    // state line will take them: a window left playing for hours would only grow the list.
    std::vector<std::string> soundsPlayed;
    bool keepSoundsPlayed = true;

    // Physics. An entity with a Body or colliders has one body, made when it is attached and
    // rebuilt when its colliders or its world scale change.
    PhysicsWorld& physics() { return *physics_; }
    void AttachPhysics(Entity& entity);
    void DetachPhysics(Entity& entity);
    void SetPhysicsEnabled(Entity& entity, bool enabled);
    BodyId BodyOf(EntityId entity) const;
    // The scene's collision layers; a change rebuilds the shapes of every body. A collider on
    // a layer the scene does not declare meets every layer (logged once per name).
    const CollisionLayers& collisionLayers() const { return layers_; }
    void SetCollisionLayers(CollisionLayers layers);
    // The active entities whose shapes contain the point.
    std::vector<Entity*> QueryPoint(Vec2 point) const;
    size_t BodyCount() const { return bodies_.size(); }

    // One physics step: moved entities move their bodies, Box2D steps, dynamic entities take
    // their bodies' positions; `began` gets the pairs of entities whose shapes began to touch.
    void PhysicsStep(float dt, std::vector<std::pair<EntityId, EntityId>>& began);
    // The entity's own placement or its parent changed: at the next step its body, and the
    // bodies below it, are moved to where it stands. The step passes by the bodies of the
    // entities at the top of their trees that did not move, without visiting them.
    void NoteMoved(EntityId entity) {
        if (entity.index < moved_.size()) {
            moved_[entity.index] = 1;
        }
    }

private:
    struct BodyEntry {
        EntityId entity;
        BodyId body;
        bool dynamic = false;
        bool root = false; // the entity had no parent when its body last followed it
        Vec2 position;
        Vec2 scale;
    };
    void BuildShapes(Entity& entity, BodyEntry& entry);

    World& world_;
    Input input_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<BodyEntry> bodies_;
    // Where each entity's body stands in bodies_, by the entity's slot: a plain array, since
    // every moving enemy looks its body up a few times a step.
    struct BodyIndex {
        uint32_t generation = 0; // 0 while the slot's entity has no body
        uint32_t entry = 0;
    };
    std::optional<size_t> EntryOf(EntityId entity) const;
    void SetEntry(EntityId entity, size_t entry);
    std::vector<BodyIndex> bodyIndex_;
    // By entity slot, entry for entry with bodyIndex_: moved since the last step (NoteMoved).
    std::vector<uint8_t> moved_;
    CollisionLayers layers_;
    std::vector<std::string> unknownLayers_; // already logged
};

} // namespace engine
