/*
 * Keeps one process-wide list of unowned overlay pointers that updating, input and drawing all
 * walk. New overlays go to the end, so list order is stacking order: drawing runs forwards and the
 * search for an input taker runs backwards. Destruction takes an overlay off the list.
 */
#include "engine/core/ScreenOverlay.h"

#include <algorithm>

namespace engine {

std::vector<ScreenOverlay*>& ScreenOverlay::List() {
    static std::vector<ScreenOverlay*> overlays;
    return overlays;
}

ScreenOverlay::~ScreenOverlay() {
    Remove(this);
}

void ScreenOverlay::Add(ScreenOverlay* overlay) {
    auto& list = List();
    // Null and repeats are ignored, so one overlay is not updated or drawn twice in a pass.
    if (overlay && std::find(list.begin(), list.end(), overlay) == list.end()) {
        list.push_back(overlay);
    }
}

void ScreenOverlay::Remove(ScreenOverlay* overlay) {
    auto& list = List();
    list.erase(std::remove(list.begin(), list.end(), overlay), list.end());
}

bool ScreenOverlay::RouteInput(const Input& input, float realSeconds) {
    // A copy: an overlay's handler may add or remove overlays.
    const std::vector<ScreenOverlay*> overlays = List();
    for (ScreenOverlay* overlay : overlays) {
        overlay->Update(realSeconds);
    }
    // Backwards, because the last added is drawn on top and must get the input first.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if ((*it)->TakesInput()) {
            (*it)->HandleInput(input);
            return true;
        }
    }
    return false;
}

bool ScreenOverlay::AnyTakesInput() {
    const auto& list = List();
    return std::any_of(list.begin(), list.end(),
                       [](const ScreenOverlay* overlay) { return overlay->TakesInput(); });
}

void ScreenOverlay::DrawAll(Canvas& canvas) {
    for (ScreenOverlay* overlay : List()) {
        overlay->Draw(canvas);
    }
}

} // namespace engine
