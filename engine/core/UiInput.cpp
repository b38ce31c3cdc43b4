#include "engine/core/UiInput.h"

#include "engine/core/Button.h"
#include "engine/core/InputField.h"
#include "engine/core/Panel.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

namespace engine {

namespace {

void Collect(const World& world, Entity& e, std::vector<Entity*>& out) {
    if (!e.activeSelf() || e.DestroyPending()) {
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

} // namespace

std::vector<Entity*> UiInput::DrawOrder(const World& world) {
    std::vector<Entity*> out;
    world.ForEachLive([&](Entity& e) {
        if (!e.Parent() && e.activeSelf()) {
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
    if (input.PointerPressed()) {
        Entity* hit = TopAt(DrawOrder(world), input.PointerPosition());
        pressed_ = hit ? hit->id() : EntityId{};
        typingIn_ = hit && hit->Get<InputField>() ? hit->id() : EntityId{};
        for (InputField* field : world.FindAllByType<InputField>()) {
            field->focused = hit && field == hit->Get<InputField>();
        }
    }
    if (input.PointerReleased()) {
        Entity* e = world.Find(pressed_);
        pressed_ = {};
        const ScreenPoint p = input.PointerPosition();
        if (e && e->ActiveInScene() && e->Get<UiRect>()->ScreenBox().Contains({p.x, p.y})) {
            if (Button* button = e->Get<Button>()) {
                button->Click();
            }
        }
    }
    if (input.KeyPressed(InputKey::Escape)) {
        const auto order = DrawOrder(world);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Button* button = (*it)->Get<Button>();
            if (button && button->cancel && button->interactable && button->enabled) {
                // Only one a click could reach: a panel's blocker above it (the end screen's
                // over the run's pause button) keeps Escape from it as it keeps the pointer.
                const UiBox box = (*it)->Get<UiRect>()->ScreenBox();
                if (TopAt(order, {box.left + box.width / 2, box.top + box.height / 2}) == *it) {
                    button->Click();
                }
                break;
            }
        }
    }
    RouteTyping(world, input);
    // While a field takes the typing, WASD and Space are letters rather than the keys' finger.
    Entity* typingIn = world.Find(typingIn_);
    const InputField* field =
        typingIn && typingIn->ActiveInScene() ? typingIn->Get<InputField>() : nullptr;
    input.SetTextEntry(field && field->focused);
}

void UiInput::RouteTyping(World& world, Input& input) {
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

} // namespace engine
