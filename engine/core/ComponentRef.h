#pragma once
// A handle to a component of a given type that reads empty once its entity is destroyed:
//
//     engine::Ref<engine::SpriteDisplay> sprite;   // a field set from scene data by entity name
//     if (auto* s = sprite.Get()) s->tint = ...;

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/EntityId.h"

#include <cstdint>

namespace engine {

class ComponentRefBase {
public:
    virtual ~ComponentRefBase() = default;

    Component* GetComponent() const;
    EntityId entityId() const { return entity_; }
    uint64_t componentSerial() const { return serial_; }
    void SetComponent(const Component* component);
    void Reset() { entity_ = {}, serial_ = 0, component_ = nullptr; }
    // Asks for the first two cache lines of the component named, without looking whether it
    // still exists (a request for memory that is gone does no harm). An empty handle asks for
    // nothing: there is no address one line past nothing.
    void Prefetch() const {
        if (!component_) return;
        __builtin_prefetch(component_);
        __builtin_prefetch(reinterpret_cast<const char*>(component_) + 64);
    }
    // The first component of this handle's type on the entity, or nullptr.
    virtual Component* FindOn(const Entity& entity) const = 0;
    virtual const char* ExpectedType() const = 0;

protected:
    // The first component on the entity that `cast` takes; the header needs no Entity for it.
    static Component* FirstOn(const Entity& entity, Component* (*cast)(Component*));

    ComponentRefBase() = default;
    ComponentRefBase(const ComponentRefBase&) = default;
    ComponentRefBase& operator=(const ComponentRefBase&) = default;

private:
    EntityId entity_;
    uint64_t serial_ = 0;
    // The component itself. A component lives exactly as long as its entity, so the pointer is
    // good while the entity's slot still holds that entity.
    Component* component_ = nullptr;
};

template <class T> class Ref final : public ComponentRefBase {
public:
    Ref() = default;
    Ref(const T* component) { SetComponent(component); }
    Ref& operator=(const T* component) {
        SetComponent(component);
        return *this;
    }

    T* Get() const { return static_cast<T*>(GetComponent()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    Component* FindOn(const Entity& entity) const override {
        return FirstOn(entity, [](Component* c) -> Component* { return ComponentCast<T>(c); });
    }
    const char* ExpectedType() const override { return T::StaticTypeName(); }
};

} // namespace engine
