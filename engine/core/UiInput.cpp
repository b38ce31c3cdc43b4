#include "engine/core/UiInput.h"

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

void Collect(const World& world, Entity& e, std::vector<Entity*>& out) {
    if (!e.activeSelf() || e.DestroyPending() || !e.HoldsUi()) {
        return;
    }
    if (e.Get<UiRect>()) {
        out.push_back(&e);
    }
    for (EntityId child : e.Children()) {
        if (Entity* c = world.Find(child)) {
            Collect(world, *c, out);
        }
    }
}

// The topmost button or input field under the point, which a press there goes to.
Entity* TopAt(const std::vector<Entity*>& order, ScreenPoint p) {
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Entity* e = *it;
        if ((e->Get<Button>() || e->Get<InputField>()) &&
            e->Get<UiRect>()->ScreenBox().Contains({p.x, p.y})) {
            return e;
        }
    }
    return nullptr;
}

// Whether a click on the element's centre would reach it: nothing that takes presses lies
// over it there (a panel's blocker over the menu behind it).
bool Reachable(const std::vector<Entity*>& order, Entity* e) {
    const UiBox box = e->Get<UiRect>()->ScreenBox();
    return box.width > 0 && box.height > 0 &&
           TopAt(order, {box.left + box.width / 2, box.top + box.height / 2}) == e;
}

bool Pressable(const Button& b) {
    return b.interactable && b.enabled;
}

// The buttons and input fields of a draw order, topmost first, with their boxes on the screen:
// worked out once for a walk that changes nothing, rather than once per element it asks about.
class PressMap {
public:
    explicit PressMap(const std::vector<Entity*>& order) {
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Entity* e = *it;
            if (e->Get<Button>() || e->Get<InputField>()) {
                top_.push_back({e, e->Get<UiRect>()->ScreenBox()});
            }
        }
    }

    // As TopAt and Reachable above, on the boxes as they stood when the map was made.
    bool Reachable(Entity* e) const {
        const UiBox box = e->Get<UiRect>()->ScreenBox();
        if (box.width <= 0 || box.height <= 0) {
            return false;
        }
        const Vec2 centre{box.left + box.width / 2, box.top + box.height / 2};
        for (const auto& [entity, at] : top_) {
            if (at.Contains(centre)) {
                return entity == e;
            }
        }
        return false;
    }

    bool IsTarget(Entity* e) const {
        if (const Button* b = e->Get<Button>()) {
            // A button with nothing to do (a panel's see-through blocker) is no target.
            return b->focusable && !b->onClick.empty() && Pressable(*b) && Reachable(e);
        }
        if (const InputField* f = e->Get<InputField>()) {
            return f->enabled && Reachable(e);
        }
        return false;
    }

private:
    std::vector<std::pair<Entity*, UiBox>> top_;
};

FocusRing::Box RingBox(const Entity& e) {
    const UiBox b = e.Get<UiRect>()->ScreenBox();
    return {b.left, b.top, b.width, b.height};
}

} // namespace

std::vector<Entity*> UiInput::DrawOrder(const World& world) {
    std::vector<Entity*> out;
    world.ForEachLive([&](Entity& e) {
        if (!e.Parent() && e.HoldsUi() && e.activeSelf()) {
            Collect(world, e, out);
        }
    });
    return out;
}

bool UiInput::Covers(const World& world, ScreenPoint point) {
    for (Entity* e : DrawOrder(world)) {
        if ((e->Get<Panel>() || e->Get<Button>() || e->Get<InputField>()) &&
            e->Get<UiRect>()->ScreenBox().Contains({point.x, point.y})) {
            return true;
        }
    }
    return false;
}

void UiInput::Route(World& world) {
    Input& input = world.systems().input();
    RoutePointer(world, input);
    const auto order = DrawOrder(world);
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
        Entity* hit = TopAt(DrawOrder(world), input.PointerPosition());
        pressed_ = hit ? hit->id() : EntityId{};
        typingIn_ = hit && hit->Get<InputField>() ? hit->id() : EntityId{};
        for (InputField* field : world.FindAllByType<InputField>()) {
            field->focused = hit && field == hit->Get<InputField>();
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

void UiInput::RouteFocus(World& world, Input& input, const std::vector<Entity*>& order,
                         bool typing) {
    std::vector<Entity*> targets;
    const PressMap presses(order);
    for (Entity* e : order) {
        if (presses.IsTarget(e)) {
            targets.push_back(e);
        }
    }
    // A panel's focus keys win over flying and firing.
    input.SetFocusKeys(!targets.empty());
    auto index = [&targets](EntityId id) -> std::optional<size_t> {
        for (size_t i = 0; i < targets.size(); ++i) {
            if (targets[i]->id() == id) {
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
            const Button* b = targets[i]->Get<Button>();
            if (b && b->focusFirst) {
                at = i;
            }
        }
        if (!at) {
            at = 0;
            for (size_t i = 1; i < targets.size(); ++i) {
                const UiBox a = targets[*at]->Get<UiRect>()->ScreenBox();
                const UiBox b = targets[i]->Get<UiRect>()->ScreenBox();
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
    focused_ = at ? targets[*at]->id() : focused_;
    if (!ring_.Update(input, !targets.empty()) || typing || !at) {
        return;
    }
    if (const auto step = FocusRing::Step(input)) {
        std::vector<FocusRing::Box> boxes;
        for (Entity* e : targets) {
            boxes.push_back(RingBox(*e));
        }
        if (const auto next = FocusRing::Nearest(boxes, *at, *step)) {
            history_.erase(std::remove(history_.begin(), history_.end(), focused_), history_.end());
            at = next;
            focused_ = targets[*at]->id();
        }
    } else if (FocusRing::Press(input)) {
        Activate(world, *targets[*at]);
    }
}

void UiInput::Activate(World& world, Entity& target) {
    if (Button* button = target.Get<Button>()) {
        button->Click();
        return;
    }
    if (InputField* field = target.Get<InputField>()) {
        for (InputField* other : world.FindAllByType<InputField>()) {
            other->focused = other == field;
        }
        typingIn_ = target.id();
        // The Return or Space that opened it is not typed into it.
        openedField_ = true;
    }
}

void UiInput::RouteShortcuts(Input& input, const std::vector<Entity*>& order) {
    for (Entity* e : order) {
        Button* b = e->Get<Button>();
        if (!b || b->shortcut.empty() || !Pressable(*b)) {
            continue;
        }
        const auto control = Controls::FromName(b->shortcut);
        if (control && input.ControlPressed(*control) && Reachable(order, e)) {
            b->Click();
        }
    }
}

void UiInput::RouteBack(Input& input, const std::vector<Entity*>& order) {
    if (!FocusRing::Back(input)) {
        return;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Button* button = (*it)->Get<Button>();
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
        FocusRing::Draw(canvas, RingBox(*e), 6 * rect->ScreenScale());
    }
}

} // namespace engine
