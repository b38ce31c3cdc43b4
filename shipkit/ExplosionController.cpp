/*
 * Carries out a ship's explosion in separate steps, with the animation clip as the clock.
 * StartExplosion only sets the animator's parameter; the methods are registered by name so that
 * they can be called from outside, and each step acts on its own. Parts and sub-explosions are
 * addressed by their place in the lists, so reordering a list changes what an index in a clip's
 * event refers to.
 */
#include "shipkit/ExplosionController.h"

#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

#include <string>

CHROMA_REGISTER(ExplosionController, [](engine::ClassInfo<ExplosionController>& c) {
    c.Method("StartExplosion", &ExplosionController::StartExplosion);
    c.Method("DestroyPart", &ExplosionController::DestroyPart);
    c.Method("DestroyChildren", &ExplosionController::DestroyChildren);
    c.Method("ChildExplosion", &ExplosionController::ChildExplosion);
    c.Method("DestroyObject", &ExplosionController::DestroyObject);
    c.Method("DestroyParentObject", &ExplosionController::DestroyParentObject);
})

ExplosionController::ExplosionController(const ExplosionController& other)
    : Behaviour(other), removeParts(other.removeParts), childrenExplosion(other.childrenExplosion) {
}

void ExplosionController::StartExplosion() {
    // The animator is looked up on first use and kept; while none is found, each call looks again.
    if (!animator) {
        animator = entity().Get<engine::Animator>();
    }
    if (auto* a = animator.Get()) {
        a->SetBool("expl", true);
    }
}

void ExplosionController::DestroyPart(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= removeParts.size()) {
        engine::Log::Warning("Index is out of range in DestroPart. index: " +
                             std::to_string(index));
        return;
    }
    // A part that is already gone gives null and is skipped, so DestroyChildren can follow single
    // DestroyPart calls and remove the rest.
    if (engine::Entity* part = removeParts[static_cast<size_t>(index)].Get()) {
        world().Destroy(*part);
    }
}

void ExplosionController::DestroyChildren() {
    for (const engine::EntityRef& ref : removeParts) {
        if (engine::Entity* part = ref.Get()) {
            world().Destroy(*part);
        }
    }
}

void ExplosionController::ChildExplosion(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= childrenExplosion.size()) {
        return;
    }
    if (ExplosionController* child = childrenExplosion[static_cast<size_t>(index)].Get()) {
        child->StartExplosion();
    }
}

void ExplosionController::DestroyObject() {
    world().Destroy(entity());
}

void ExplosionController::DestroyParentObject() {
    // An entity at the top of the hierarchy has no parent, and then nothing is destroyed.
    if (engine::Entity* parent = entity().Parent()) {
        world().Destroy(*parent);
    }
}
