#pragma once
// Registers the engine's own components (cameras, bodies, colliders, sprites, texts, UI
// elements, channels) with the class registry, so scene data can name them. The world does
// this when it is made; the list is explicit because the linker would otherwise leave out the
// files that nothing else refers to.

namespace engine {

class EngineComponents {
public:
    static void Register();
};

} // namespace engine
