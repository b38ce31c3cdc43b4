#pragma once
// A part attached to an entity: an engine component (body, collider, sprite display, text,
// UI element, animation controller, camera, playback channel) or a game behaviour. A
// component is copied with its field values when its template is spawned, so every class can
// be cloned; the registry builds it from scene data by its type name.

#include "engine/core/EntityId.h"
#include "engine/core/Fields.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Entity;
class World;

class Component {
public:
    virtual ~Component() = default;

    // The registered type name, as scene data writes it.
    virtual const char* TypeName() const = 0;
    // A copy with the same field values, not attached to any entity.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Every field that scene data may set; see Fields.h.
    virtual void Fields(FieldVisitor&) {}

    // The entity this component is attached to. Valid while the component is alive.
    Entity& entity() const { return *entity_; }
    World& world() const;
    EntityId entityId() const;
    // Unique among all components ever made in this process; used by handles.
    uint64_t serial() const { return serial_; }

    // The behaviour this component is, or nullptr for engine components.
    virtual class Behaviour* AsBehaviour() { return nullptr; }

    // Whether the component takes part (a disabled behaviour does not tick).
    bool enabled = true;

protected:
    Component() = default;
    Component(const Component& other) : enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;

    // Called by the world when the entity first becomes active in the scene, before any
    // behaviour's Created hook on the same entity.
    virtual void Attached() {}
    // Called when the entity is destroyed, after every behaviour's Destroyed hook.
    virtual void Detached() {}
    // Called when the entity's active-in-scene state changes after it was attached.
    virtual void ActiveChanged(bool /*active*/) {}

private:
    friend class Entity;
    friend class World;
    Entity* entity_ = nullptr;
    uint64_t serial_ = 0;
    bool attached_ = false;
};

// Declares a concrete component class: its type name (the class name, as scene data writes it)
// and its copy. Put it first in the class body.
#define CHROMA_COMPONENT(Class) CHROMA_COMPONENT_NAMED(Class, #Class)

// The same for a class whose type name is not its C++ spelling: a class template made once per
// row of a table, each made class registered under the name its row gives. `Name` is a constant
// expression of type const char*.
#define CHROMA_COMPONENT_NAMED(Class, Name)                                                        \
public:                                                                                            \
    static constexpr const char* StaticTypeName() {                                                \
        return Name;                                                                               \
    }                                                                                              \
    const char* TypeName() const override {                                                        \
        return Name;                                                                               \
    }                                                                                              \
    std::unique_ptr<::engine::Component> Clone() const override {                                  \
        return std::make_unique<Class>(*this);                                                     \
    }

} // namespace engine
