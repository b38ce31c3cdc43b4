#pragma once
// Where a world's scenes and templates come from. The world asks its source for a template's
// entity tree the first time the template is used, and for a scene when one loads; it knows no
// file format itself. A source builds through the world's public face alone (CreateEntity,
// CreateTemplate, Destroy), so the world never depends on how scenes are written down.
//
// A scene is read in two steps so a broken one changes nothing: ReadScene checks it and hands
// back its builder; the world removes the old scene and only then runs the builder.

#include "engine/base/Result.h"

#include <functional>
#include <string>

namespace engine {

class Entity;
class World;

class SceneSource {
public:
    // Creates a read scene's entities in the world and runs their Created hooks.
    using SceneBuilder = std::function<void(World&)>;

    virtual ~SceneSource() = default;

    virtual Result<SceneBuilder> ReadScene(const std::string& name) = 0;
    // Builds the template's tree in the world (its root through World::CreateTemplate).
    virtual Result<Entity*> LoadTemplate(World& world, const std::string& name) = 0;
};

} // namespace engine
