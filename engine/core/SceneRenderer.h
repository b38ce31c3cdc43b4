#pragma once
// Draws the world onto a canvas: the main camera's background, then the sprite displays and
// world-space texts of active entities by sorting order (creation order among equals), then the
// screen-space UI on top in tree order (a child over its parent, later roots over earlier ones).

namespace engine {

class Canvas;
class World;

class SceneRenderer {
public:
    static void Draw(World& world, Canvas& canvas);
};

} // namespace engine
