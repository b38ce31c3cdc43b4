#pragma once
// A physics body on an entity: dynamic (moves with its velocity) or static (a wall). Its shapes
// are the entity's colliders, sized by the entity's world scale; every shape is a trigger
// area, so bodies pass through each other and only report that they began to touch (the
// behaviours' TriggerContact). Setting the entity's position moves the body; after each
// physics step the entity takes the body's position.

#include "engine/base/Vec2.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

#include <string>

namespace engine {

class Body : public Component {
    CHROMA_COMPONENT(Body)
public:
    std::string kind = "dynamic"; // "dynamic" or "static"

    void Fields(FieldVisitor& v) override {
        v("kind", kind);
        v("velocity", velocity_);
    }

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    bool IsDynamic() const { return kind != "static"; }
    // Asks for its body's step data, which setting the velocity reads and writes.
    void PrefetchStep() const;

protected:
    void Attached() override;
    void Detached() override;
    void ActiveChanged(bool active) override;

private:
    // The entity's body in the physics world, found once and kept while the body it names is
    // still this entity's (a copied Body names its original's until it looks again).
    BodyId CurrentBody() const;

    Vec2 velocity_; // the starting velocity, and the last one set while detached
    mutable BodyId body_;
};

} // namespace engine
