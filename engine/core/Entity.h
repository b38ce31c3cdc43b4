#pragma once
// An object of the scene: name, tag, active flag, a transform (local position, rotation about z
// in degrees, local scale) under an optional parent, and its components. The world owns every
// entity; hold an EntityRef, never an Entity*, across frames.

#include "engine/base/Vec2.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/EntityId.h"
#include "engine/core/EntityTag.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
class World;

// A 2D placement: world = parent * local. Applied to a point p: R(rotation) * (scale . p) + offset.
struct Placement {
    Vec3 position;
    float rotation = 0; // degrees, counter-clockwise
    Vec2 scale{1, 1};
};

class alignas(64) Entity {
    // What the frame's walks read of every entity, each frame, sits first and fills the first
    // cache line of the (so aligned) entity: who it is, whether it is live and active, where it
    // stands under which parent, and its first behaviour. A crowd of thousands then costs one
    // line an entity rather than one for each field.
    World* world_ = nullptr;
    EntityId id_;
    EntityId parent_;
    Behaviour* firstBehaviour_ = nullptr; // the first of its behaviours, in component order
    Placement local_;
    bool active_ = true;
    bool destroyPending_ = false;
    bool template_ = false;
    bool kept_ = false;
    bool attached_ = false;
    bool ticking_ = false;   // listed among the world's behaviour owners
    uint8_t behaviours_ = 0; // how many behaviours it has: none, one, or more (2)

public:
    EntityId id() const { return id_; }
    World& world() const { return *world_; }

    std::string name;
    // Set it like a string; the world's tag index follows every change.
    EntityTag tag{*this};

    // The entity's own flag; see ActiveInScene for the flag with every ancestor's.
    bool activeSelf() const { return active_; }
    void SetActive(bool active);
    bool ActiveInScene() const;

    // Transform. The local values are relative to the parent; the world values combine every
    // ancestor's placement. Setting a position moves the entity's body as well.
    Vec3 LocalPosition() const { return local_.position; }
    void SetLocalPosition(Vec3 position);
    float LocalRotation() const { return local_.rotation; }
    void SetLocalRotation(float degrees);
    Vec2 LocalScale() const { return local_.scale; }
    void SetLocalScale(Vec2 scale);
    Vec3 Position() const;
    void SetPosition(Vec3 position);
    float Rotation() const;
    void SetRotation(float degrees);
    Vec2 WorldScale() const;
    Placement WorldPlacement() const;
    // Maps a point from this entity's local space to world space, and back.
    Vec2 LocalToWorld(Vec2 point) const;
    Vec2 WorldToLocal(Vec2 point) const;

    Entity* Parent() const;
    // Re-parents, keeping the world position when `keepWorld` is set.
    void SetParent(Entity* parent, bool keepWorld = true);
    const std::vector<EntityId>& Children() const { return children_; }
    // The first child (and so on down, depth first) with the given name.
    Entity* FindChild(const std::string& childName) const;

    // Components. Adding attaches at once when the entity is already active in the scene.
    template <class T> T* Get() const {
        for (const auto& component : components_) {
            if (auto* typed = ComponentCast<T>(component.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T> T* GetInChildren() const {
        if (T* own = Get<T>()) {
            return own;
        }
        for (EntityId child : children_) {
            if (Entity* e = LiveChild(child)) {
                if (T* found = e->GetInChildren<T>()) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    template <class T, class... Args> T* Add(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    Component* FindComponent(uint64_t serial) const;

    // Destroyed at the end of the frame, with its children.
    bool DestroyPending() const { return destroyPending_; }
    bool IsTemplate() const { return template_; }
    // Whether a UI element (UiRect) sits on this entity or anywhere below it, so a walk over the
    // UI passes by the trees of the scene that hold none.
    bool HoldsUi() const { return uiBelow_ != 0; }
    uint64_t serial() const { return serial_; }

private:
    friend class World;
    friend class EntityTag;
    Entity() = default;
    void TagChanged(const std::string& before);
    // Tells the physics that the placement or the parent changed.
    void Moved();
    // Takes the component in as this entity's, under the given serial.
    Component* Adopt(std::unique_ptr<Component> component, uint64_t serial);
    // Adds to the count of UI elements of this entity and of every entity above it.
    void CountUiBelow(int64_t change);
    // The child of that id while it exists.
    Entity* LiveChild(EntityId child) const;

    uint64_t serial_ = 0;
    uint32_t uiBelow_ = 0; // UI elements on this entity and its descendants
    std::vector<EntityId> children_;
    // A component is never taken off a live entity: it goes with it (handles rely on this).
    std::vector<std::unique_ptr<Component>> components_;
    // Entry for entry with components_: each one's serial and, for a behaviour, the behaviour.
    // The frame's walks over behaviours and the handles' lookups by serial read this one small
    // array instead of visiting every component of the entity.
    struct ComponentEntry {
        uint64_t serial;
        Component* component;
        Behaviour* behaviour; // null for an engine component
    };
    std::vector<ComponentEntry> entries_;
};

} // namespace engine
