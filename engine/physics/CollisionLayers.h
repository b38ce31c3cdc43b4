#pragma once
// The collision layers of a scene (ship, enemy, bullet, pickup, border, ...), each with the
// layers it meets, mapped onto Box2D's category and mask bits. Meeting goes both ways: a layer
// meets another when either names the other. Shapes of layers that do not meet never make a
// contact, so pairs no behaviour listens to cost nothing. With no layers declared every shape
// meets every other, and a shape with no layer meets every layer.

#include "engine/base/Result.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class CollisionLayers {
public:
    // Box2D has 16 category bits.
    static constexpr size_t kMaxLayers = 16;

    // Adds a layer that meets the named layers (declared before or after it). An error, with
    // the reason, for a name already declared or a seventeenth layer.
    Outcome Declare(const std::string& name, const std::vector<std::string>& meets);
    // The names a layer says it meets that are not declared.
    std::vector<std::string> Undeclared() const;

    bool Empty() const { return layers_.empty(); }
    // The filter of a shape on that layer; the empty name, or any name while no layer is
    // declared, meets everything; nothing for a layer not declared among declared ones.
    std::optional<ShapeFilter> FilterOf(const std::string& layer) const;
    bool Meet(const std::string& a, const std::string& b) const;

    friend bool operator==(const CollisionLayers&, const CollisionLayers&) = default;

private:
    struct Layer {
        std::string name;
        std::vector<std::string> meets;

        friend bool operator==(const Layer&, const Layer&) = default;
    };
    const Layer* Find(const std::string& name) const;
    int IndexOf(const std::string& name) const;

    std::vector<Layer> layers_;
    // Layer by layer, the bits of the layers it meets: worked out as layers are declared, since
    // every shape made asks for its filter.
    std::vector<uint16_t> masks_;
};

} // namespace engine
