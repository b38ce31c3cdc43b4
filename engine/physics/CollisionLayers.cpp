/*
 * Keeps the layers in declaration order, where a layer's index is also its category bit. Declare
 * appends a layer and rebuilds the masks through Meet, and FilterOf reads them back. A filter
 * taken before a later Declare keeps its old mask, so declare the layers before asking for
 * filters.
 */
#include "engine/physics/CollisionLayers.h"

#include <algorithm>

namespace engine {

Outcome CollisionLayers::Declare(const std::string& name, const std::vector<std::string>& meets) {
    auto fail = [](std::string reason) -> Outcome { return Error{"", "", std::move(reason)}; };
    if (name.empty()) return fail("a layer needs a name");
    if (Find(name)) return fail("layer \"" + name + "\" is declared twice");
    // The cap keeps indexes at 15 or below, so a bit shifted by an index fits in uint16_t.
    if (layers_.size() == kMaxLayers)
        return fail("layer \"" + name + "\" is one too many: at most " +
                    std::to_string(kMaxLayers) + " layers");
    layers_.push_back({name, meets});
    // A layer may name one declared after it, so every mask is worked out again.
    masks_.assign(layers_.size(), 0);
    // If layer 0 names layer 1 and neither names anything else, the masks become 2 and 1. A layer
    // meets itself only by naming itself.
    for (size_t layer = 0; layer < layers_.size(); ++layer)
        for (size_t other = 0; other < layers_.size(); ++other)
            if (Meet(layers_[layer].name, layers_[other].name))
                masks_[layer] |= uint16_t(1u << other);
    return Done{};
}

std::vector<std::string> CollisionLayers::Undeclared() const {
    std::vector<std::string> missing;
    for (const Layer& layer : layers_)
        for (const std::string& other : layer.meets)
            if (!Find(other) && std::find(missing.begin(), missing.end(), other) == missing.end())
                missing.push_back(other);
    return missing;
}

// The pointer goes stale at the next Declare, which may move the layers.
const CollisionLayers::Layer* CollisionLayers::Find(const std::string& name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &layers_[size_t(index)];
}

int CollisionLayers::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return int(i);
    return -1;
}

bool CollisionLayers::Meet(const std::string& a, const std::string& b) const {
    const Layer* first = Find(a);
    const Layer* second = Find(b);
    if (!first || !second) return false;
    auto names = [](const Layer& layer, const std::string& other) {
        return std::find(layer.meets.begin(), layer.meets.end(), other) != layer.meets.end();
    };
    // Either side's naming sets the bit in both masks, which the world needs: it tests mask
    // against category in both directions.
    return names(*first, b) || names(*second, a);
}

std::optional<ShapeFilter> CollisionLayers::FilterOf(const std::string& layer) const {
    if (layer.empty() || layers_.empty()) return ShapeFilter{};
    const int index = IndexOf(layer);
    if (index < 0) return std::nullopt;
    ShapeFilter filter;
    filter.category = uint16_t(1u << index);
    filter.mask = masks_[size_t(index)];
    return filter;
}

} // namespace engine
