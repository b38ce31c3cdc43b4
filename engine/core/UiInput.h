#pragma once
// Routes the frame's pointer, keys and typing to the UI.
//
// Pointer: a press and release over the same button clicks it; a press on an input field gives
// it the typing (a press elsewhere takes it away). The topmost element under the pointer gets
// the press. Only the mouse and real touches press: the keys' and pad's virtual finger steers
// the ship and never clicks a button. Touches still reach the game as well.
//
// Focus: every active, interactable, focusable button with something to do (and every input
// field) that a click could reach (no panel or blocker lies over its centre) is a focus target.
// While there is one, the keys and the pad work the focus (FocusRing) instead of the virtual
// finger: the directions move it to the nearest target that way, Fire or Press presses it (an input
// field takes the typing), and Back presses the topmost reachable button marked as the cancel
// button. When the ringed button goes away (its panel closed, another panel opened over it) the
// focus goes back to the last target ringed before that is still there, or else to one marked
// focusFirst, or else to the top-left one. Without targets (a run's HUD marks its buttons
// unfocusable) the keys fly the ship, and Back still presses the cancel button (the pause button).
//
// Shortcuts: a button that names a control as its shortcut is pressed by that control's keys
// whenever a click on it would reach it, ring or not.
//
// Typing: typed text, Backspace and Enter go to the field that has the typing; while it has it,
// the keyboard types and neither flies nor moves the focus.

#include "engine/core/EntityId.h"
#include "engine/core/UiRect.h"
#include "engine/platform/Input.h"
#include "engine/render/FocusRing.h"

#include <optional>
#include <vector>

namespace engine {

class Button;
class Canvas;
class Entity;
class Input;
class InputField;
class World;

class UiInput {
public:
    // Called once per frame, after the backend has fed the input.
    void Route(World& world);
    // UI entities with a rect, active in the scene, in drawing order (later ones on top). The
    // order is kept and worked out again only after the UI tree changed; the list stays as it
    // is until the next call.
    static const std::vector<Entity*>& DrawOrder(const World& world);
    // Whether a panel, a button or an input field of the UI lies under the screen point, so a
    // click there belongs to the UI rather than to the scene behind it.
    static bool Covers(const World& world, ScreenPoint point);

    // The ringed target, when the ring shows.
    Entity* Focused(const World& world) const;
    // Draws the ring round the ringed target, when it shows.
    void DrawFocus(const World& world, Canvas& canvas) const;
    // The history of ringed targets kept to go back to.
    static constexpr size_t kHistory = 8;

    // An element of the drawing order with the components the routing asks it for.
    struct Element {
        Entity* entity;
        UiRect* rect;
        Button* button;    // null when it is none
        InputField* field; // null when it is none
    };

private:
    // The drawing order, kept as DrawOrder says.
    const std::vector<Element>& Elements(const World& world) const;
    void RoutePointer(World& world, Input& input);
    void RouteFocus(World& world, Input& input, const std::vector<Element>& order, bool typing);
    void RouteShortcuts(Input& input, const std::vector<Element>& order);
    void RouteBack(Input& input, const std::vector<Element>& order);
    void RouteTyping(World& world, Input& input);
    void Activate(World& world, const Element& target);

    mutable std::vector<Element> elements_;
    mutable std::vector<Entity*> drawOrder_;
    mutable uint64_t elementsVersion_ = 0; // the world's UI tree version they were made at
    // The frame's own copy of the order: a click while routing may change the UI, and the
    // routing goes on with the order the frame began with.
    std::vector<Element> routing_;
    std::vector<std::pair<const Element*, UiBox>> presses_;
    std::vector<const Element*> targets_;

    EntityId pressed_;
    EntityId typingIn_; // the field the last press focused
    EntityId focused_;
    std::vector<EntityId> history_; // earlier ringed targets, oldest first
    FocusRing ring_;
    bool openedField_ = false; // the focus opened a field for typing this frame
};

} // namespace engine
