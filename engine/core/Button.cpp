#include "engine/core/Button.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"

namespace engine {

bool Button::Click() {
    if (!interactable || !enabled || !entity().ActiveInScene() || entity().DestroyPending()) {
        return false;
    }
    // A copy: an action may change this button's list (or destroy it).
    const std::vector<UiAction> actions = onClick;
    for (const UiAction& action : actions) {
        action.Run();
    }
    return true;
}

} // namespace engine
