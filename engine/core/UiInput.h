#pragma once
// Routes the frame's pointer and typing to the UI: a press and release over the same button
// clicks it; a press on an input field gives it the focus (a press elsewhere takes it away);
// typed text, Backspace and Enter go to the focused field; Escape presses the topmost active
// button marked as the cancel button, when a click on it would reach it (no other button lies
// over its centre). The topmost element under the
// pointer gets the press. Touches still reach the game as well. While a field has the focus,
// the keyboard types and does not drive the keys' virtual finger.

#include "engine/core/EntityId.h"
#include "engine/platform/Input.h"

#include <vector>

namespace engine {

class Entity;
class Input;
class World;

class UiInput {
public:
    // Called once per frame, after the backend has fed the input.
    void Route(World& world);
    // UI entities with a rect, active in the scene, in drawing order (later ones on top).
    static std::vector<Entity*> DrawOrder(const World& world);
    // Whether a panel, a button or an input field of the UI lies under the screen point, so a
    // click there belongs to the UI rather than to the scene behind it.
    static bool Covers(const World& world, ScreenPoint point);

private:
    void RouteTyping(World& world, Input& input);

    EntityId pressed_;
    EntityId typingIn_; // the field the last press focused
};

} // namespace engine
