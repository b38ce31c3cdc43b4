#pragma once
// A ship's explosion. StartExplosion sets the Boolean animation parameter "expl" on the
// entity's animator, whose explosion clip then calls the steps below as animation events at
// its frames: remove a part, remove all of them, set off a sub-explosion, remove the entity or
// its parent (the whole ship, children and all).

#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"

#include <cstdint>
#include <vector>

class ExplosionController : public engine::Behaviour {
    CHROMA_COMPONENT(ExplosionController)
public:
    ExplosionController() = default;
    // A copy finds its own animator afresh.
    ExplosionController(const ExplosionController& other);

    std::vector<engine::EntityRef> removeParts;                      // parts the blast removes
    std::vector<engine::Ref<ExplosionController>> childrenExplosion; // sub-explosions

    void Fields(engine::FieldVisitor& v) override {
        v("removeParts", removeParts);
        v("childrenExplosion", childrenExplosion);
    }

    void StartExplosion();
    // Destroys removeParts[index]; an index outside the list logs a warning.
    void DestroyPart(int32_t index);
    void DestroyChildren();
    // Starts childrenExplosion[index]; an index outside the list is ignored.
    void ChildExplosion(int32_t index);
    void DestroyObject();
    void DestroyParentObject();

private:
    engine::Ref<engine::Animator> animator;
};
