#pragma once
// Registers the engine's own components (cameras, bodies, colliders, sprites, texts, UI
// elements, channels) with the class registry, so scene data can name them. The scene loader
// does this when it is first used; the list is explicit because the linker would otherwise leave
// out the files that nothing else refers to.

namespace engine {

class EngineComponents {
public:
    static void Register();
};

} // namespace engine
