/*
 * Enters the engine's component classes in the class registry by constructing one temporary
 * Registration for each, all inside the initialiser of a function-local static.
 */
#include "engine/core/EngineComponents.h"

#include "engine/core/Animator.h"
#include "engine/core/Body.h"
#include "engine/core/BoxCollider.h"
#include "engine/core/Button.h"
#include "engine/core/Camera.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/EdgeCollider.h"
#include "engine/core/FilledImage.h"
#include "engine/core/InputField.h"
#include "engine/core/Label.h"
#include "engine/core/Panel.h"
#include "engine/core/PlaybackChannel.h"
#include "engine/core/PolygonCollider.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/UiImage.h"
#include "engine/core/UiRect.h"
#include "engine/core/WorldText.h"

namespace engine {

void EngineComponents::Register() {
    // The language runs this initialiser on the first call only, and a second thread arriving
    // meanwhile waits for it to finish, so repeated calls don't enter a class twice.
    static const bool registered = [] {
        Registration<Camera>{};
        Registration<Body>{};
        Registration<CircleCollider>{};
        Registration<BoxCollider>{};
        Registration<PolygonCollider>{};
        Registration<EdgeCollider>{};
        Registration<SpriteDisplay>{};
        Registration<WorldText>{};
        Registration<UiRect>{};
        Registration<Panel>{};
        Registration<Label>{};
        Registration<UiImage>{};
        Registration<FilledImage>{};
        Registration<Button>{};
        Registration<InputField>{};
        Registration<PlaybackChannel>{};
        // Animator alone passes a callback, which puts three of its methods under text names.
        // Renaming the C++ method leaves its text name as it was.
        Registration<Animator>([](ClassInfo<Animator>& c) {
            c.Method("SetTrigger", &Animator::SetTrigger);
            c.Method("ResetTrigger", &Animator::ResetTrigger);
            c.Method("Play", &Animator::Play);
        });
        return true;
    }();
    (void)registered;
}

} // namespace engine
