#include "engine/core/UiInput.h"
#include "engine/core/Entity.h"

#include "engine/core/Button.h"
#include "engine/core/InputField.h"
#include "engine/core/Panel.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

using Element = UiInput::Element;

void Collect(const World& world, Entity& e, std::vector<Element>& out) {
    if (!e.activeSelf() || e.DestroyPending() || !e.HoldsUi()) {
        return;
    }
    if (UiRect* rect = e.Get<UiRect>()) {
        out.push_back({&e, rect, e.Get<Button>(), e.Get<InputField>()});
    }
    for (EntityId child : e.Children()) {
        if (Entity* c = world.Find(child)) {
            Collect(world, *c, out);
        }
    }
}

bool TakesPresses(const Element& e) {
    return e.button || e.field;
}

// The topmost button or input field under the point, which a press there goes to.
const Element* TopAt(const std::vector<Element>& order, ScreenPoint p) {
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (TakesPresses(*it) && it->rect->ScreenBox().Contains({p.x, p.y})) {
            return &*it;
        }
    }
    return nullptr;
}

// Whether a click on the element's centre would reach it: nothing that takes presses lies
// over it there (a panel's blocker over the menu behind it).
bool Reachable(const std::vector<Element>& order, const Element& e) {
    const UiBox box = e.rect->ScreenBox();
    if (box.width <= 0 || box.height <= 0) {
        return false;
    }
    const Element* top = TopAt(order, {box.left + box.width / 2, box.top + box.height / 2});
    return top && top->entity == e.entity;
}

bool Pressable(const Button& b) {
    return b.interactable && b.enabled;
}

// The buttons and input fields of a draw order, topmost first, with their boxes on the screen:
// worked out once for a walk that changes nothing, rather than once per element it asks about,
// and only when one is asked about (a run's own buttons are no targets, and need no box).
class PressMap {
public:
    PressMap(const std::vector<Element>& order, std::vector<std::pair<const Element*, UiBox>>& top)
        : order_(order), top_(top) {}

    // As TopAt and Reachable above, on the boxes as they stood when the map was made.
    bool Reachable(const Element& e) const {
        if (!made_) {
            made_ = true;
            top_.clear();
            for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
                if (TakesPresses(*it)) {
                    top_.push_back({&*it, it->rect->ScreenBox()});
                }
            }
        }
        const UiBox box = e.rect->ScreenBox();
        if (box.width <= 0 || box.height <= 0) {
            return false;
        }
        const Vec2 centre{box.left + box.width / 2, box.top + box.height / 2};
        for (const auto& [element, at] : top_) {
            if (at.Contains(centre)) {
                return element->entity == e.entity;
            }
        }
        return false;
    }

    bool IsTarget(const Element& e) const {
        if (const Button* b = e.button) {
            // A button with nothing to do (a panel's see-through blocker) is no target.
            return b->focusable && !b->onClick.empty() && Pressable(*b) && Reachable(e);
        }
        if (const InputField* f = e.field) {
            return f->enabled && Reachable(e);
        }
        return false;
    }

private:
    const std::vector<Element>& order_;
    std::vector<std::pair<const Element*, UiBox>>& top_;
    mutable bool made_ = false;
};

FocusRing::Box RingBox(const UiRect& rect) {
    const UiBox b = rect.ScreenBox();
    return {b.left, b.top, b.width, b.height};
}

} // namespace

const std::vector<Element>& UiInput::Elements(const World& world) const {
    if (elementsVersion_ == world.UiTreeVersion()) {
        return elements_;
    }
    elements_.clear();
    world.ForEachLive([&](Entity& e) {
        if (!e.Parent() && e.HoldsUi() && e.activeSelf()) {
            Collect(world, e, elements_);
        }
    });
    drawOrder_.clear();
    for (const Element& e : elements_) {
        drawOrder_.push_back(e.entity);
    }
    elementsVersion_ = world.UiTreeVersion();
    return elements_;
}

const std::vector<Entity*>& UiInput::DrawOrder(const World& world) {
    const UiInput& router = world.uiInput();
    router.Elements(world);
    return router.drawOrder_;
}

bool UiInput::Covers(const World& world, ScreenPoint point) {
    for (const Element& e : world.uiInput().Elements(world)) {
        if ((e.entity->Get<Panel>() || TakesPresses(e)) &&
            e.rect->ScreenBox().Contains({point.x, point.y})) {
            return true;
        }
    }
    return false;
}

void UiInput::Route(World& world) {
    Input& input = world.systems().input();
    RoutePointer(world, input);
    routing_ = Elements(world);
    const std::vector<Element>& order = routing_;
    Entity* typingIn = world.Find(typingIn_);
    const InputField* field =
        typingIn && typingIn->ActiveInScene() ? typingIn->Get<InputField>() : nullptr;
    const bool typing = field && field->focused;
    RouteFocus(world, input, order, typing);
    if (!typing) {
        RouteShortcuts(input, order);
        RouteBack(input, order);
    }
    RouteTyping(world, input);
    // While a field takes the typing, WASD and Space are letters rather than the keys' finger.
    typingIn = world.Find(typingIn_);
    field = typingIn && typingIn->ActiveInScene() ? typingIn->Get<InputField>() : nullptr;
    input.SetTextEntry(field && field->focused);
}

void UiInput::RoutePointer(World& world, Input& input) {
    // The keys' and pad's finger flies the ship; it never clicks the button it passes over.
    const bool pointer = input.FirstTouch().source != TouchSource::Virtual;
    if (pointer && input.PointerPressed()) {
        const Element* hit = TopAt(Elements(world), input.PointerPosition());
        pressed_ = hit ? hit->entity->id() : EntityId{};
        typingIn_ = hit && hit->field ? hit->entity->id() : EntityId{};
        for (InputField* field : world.FindAllByType<InputField>()) {
            field->focused = hit && field == hit->field;
        }
    }
    if (pointer && input.PointerReleased()) {
        Entity* e = world.Find(pressed_);
        pressed_ = {};
        const ScreenPoint p = input.PointerPosition();
        if (e && e->ActiveInScene() && e->Get<UiRect>()->ScreenBox().Contains({p.x, p.y})) {
            if (Button* button = e->Get<Button>()) {
                button->Click();
            }
        }
    }
}

void UiInput::RouteFocus(World& world, Input& input, const std::vector<Element>& order,
                         bool typing) {
    std::vector<const Element*>& targets = targets_;
    targets.clear();
    const PressMap presses(order, presses_);
    for (const Element& e : order) {
        if (presses.IsTarget(e)) {
            targets.push_back(&e);
        }
    }
    // A panel's focus keys win over flying and firing.
    input.SetFocusKeys(!targets.empty());
    auto index = [&targets](EntityId id) -> std::optional<size_t> {
        for (size_t i = 0; i < targets.size(); ++i) {
            if (targets[i]->entity->id() == id) {
                return i;
            }
        }
        return std::nullopt;
    };
    std::optional<size_t> at = index(focused_);
    if (!at && !targets.empty()) {
        // Back to the last one still there, or where the screen wants the focus first.
        for (auto it = history_.rbegin(); it != history_.rend() && !at; ++it) {
            at = index(*it);
        }
        for (size_t i = 0; i < targets.size() && !at; ++i) {
            const Button* b = targets[i]->button;
            if (b && b->focusFirst) {
                at = i;
            }
        }
        if (!at) {
            at = 0;
            for (size_t i = 1; i < targets.size(); ++i) {
                const UiBox a = targets[*at]->rect->ScreenBox();
                const UiBox b = targets[i]->rect->ScreenBox();
                if (b.top < a.top - 1 || (b.top <= a.top + 1 && b.left < a.left)) {
                    at = i;
                }
            }
        }
        if (!focused_.Empty() &&
            std::find(history_.begin(), history_.end(), focused_) == history_.end()) {
            history_.push_back(focused_);
            if (history_.size() > kHistory) {
                history_.erase(history_.begin());
            }
        }
    }
    focused_ = at ? targets[*at]->entity->id() : focused_;
    if (!ring_.Update(input, !targets.empty()) || typing || !at) {
        return;
    }
    if (const auto step = FocusRing::Step(input)) {
        std::vector<FocusRing::Box> boxes;
        for (const Element* e : targets) {
            boxes.push_back(RingBox(*e->rect));
        }
        if (const auto next = FocusRing::Nearest(boxes, *at, *step)) {
            history_.erase(std::remove(history_.begin(), history_.end(), focused_), history_.end());
            at = next;
            focused_ = targets[*at]->entity->id();
        }
    } else if (FocusRing::Press(input)) {
        Activate(world, *targets[*at]);
    }
}

void UiInput::Activate(World& world, const Element& target) {
    if (Button* button = target.button) {
        button->Click();
        return;
    }
    if (InputField* field = target.field) {
        for (InputField* other : world.FindAllByType<InputField>()) {
            other->focused = other == field;
        }
        typingIn_ = target.entity->id();
        // The Return or Space that opened it is not typed into it.
        openedField_ = true;
    }
}

void UiInput::RouteShortcuts(Input& input, const std::vector<Element>& order) {
    for (const Element& e : order) {
        Button* b = e.button;
        if (!b || b->shortcut.empty() || !Pressable(*b)) {
            continue;
        }
        const auto control = Controls::FromName(b->shortcut);
        if (control && input.ControlPressed(*control) && Reachable(order, e)) {
            b->Click();
        }
    }
}

void UiInput::RouteBack(Input& input, const std::vector<Element>& order) {
    if (!FocusRing::Back(input)) {
        return;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Button* button = it->button;
        if (button && button->cancel && Pressable(*button)) {
            // Only one a click could reach: a panel's blocker above it (the end screen's over
            // the run's pause button) keeps Back from it as it keeps the pointer.
            if (Reachable(order, *it)) {
                button->Click();
            }
            break;
        }
    }
}

void UiInput::RouteTyping(World& world, Input& input) {
    if (std::exchange(openedField_, false)) {
        return;
    }
    const bool typing = !input.TypedText().empty() || input.KeyPressed(InputKey::Backspace) ||
                        input.KeyPressed(InputKey::Enter);
    if (!typing) {
        return;
    }
    for (InputField* field : world.FindAllByType<InputField>()) {
        if (!field->focused) {
            continue;
        }
        if (input.KeyPressed(InputKey::Backspace)) {
            field->Backspace();
        }
        field->Type(input.TypedText());
        if (input.KeyPressed(InputKey::Enter)) {
            field->focused = false;
        }
    }
}

Entity* UiInput::Focused(const World& world) const {
    Entity* e = world.Find(focused_);
    return ring_.Shown() && e && e->ActiveInScene() ? e : nullptr;
}

void UiInput::DrawFocus(const World& world, Canvas& canvas) const {
    if (Entity* e = Focused(world)) {
        const UiRect* rect = e->Get<UiRect>();
        FocusRing::Draw(canvas, RingBox(*rect), 6 * rect->ScreenScale());
    }
}

} // namespace engine
