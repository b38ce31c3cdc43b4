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

class World;

// A 2D placement: world = parent * local. Applied to a point p: R(rotation) * (scale . p) + offset.
struct Placement {
    Vec3 position;
    float rotation = 0; // degrees, counter-clockwise
    Vec2 scale{1, 1};
};

class Entity {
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
    template <class T> T* GetInChildren() const;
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
    // Adds to the count of UI elements of this entity and of every entity above it.
    void CountUiBelow(int64_t change);

    World* world_ = nullptr;
    EntityId id_;
    uint64_t serial_ = 0;
    bool active_ = true;
    bool destroyPending_ = false;
    bool template_ = false;
    bool kept_ = false;
    bool attached_ = false;
    bool ticking_ = false; // listed among the world's behaviour owners
    uint32_t uiBelow_ = 0; // UI elements on this entity and its descendants
    Placement local_;
    EntityId parent_;
    std::vector<EntityId> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
