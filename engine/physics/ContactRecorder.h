#pragma once
// Collects the trigger contacts that begin while Box2D steps the world. It only writes down which
// two bodies began to touch; it never calls game code, because Box2D is in the middle of its step
// and locked while it reports. The physics world reads and clears the record after each step.
//
// Several shapes of the same two bodies can begin to touch at once or one after another; only the
// first of them counts: a pair is recorded when its bodies had no touching shape before.

#include "engine/physics/BodyPair.h"

#include <box2d/box2d.h>

#include <vector>

namespace engine {

class ContactRecorder : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;

    std::vector<BodyPair>& Began() { return m_began; }

private:
    std::vector<BodyPair> m_began;
};

} // namespace engine
