#include "engine/physics/ContactRecorder.h"

namespace engine {

namespace {
// Whether the two bodies already touch through some other pair of their shapes. Box2D marks a
// contact as touching before it reports the begin, so the contact being reported is skipped.
bool AlreadyTouching(const b2Body* a, const b2Body* b, const b2Contact* reported) {
    for (const b2ContactEdge* edge = a->GetContactList(); edge; edge = edge->next) {
        if (edge->other == b && edge->contact != reported && edge->contact->IsTouching())
            return true;
    }
    return false;
}
} // namespace

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    if (AlreadyTouching(a, b, contact)) return;
    m_began.push_back({static_cast<uint32_t>(a->GetUserData().pointer),
                       static_cast<uint32_t>(b->GetUserData().pointer)});
}

} // namespace engine
