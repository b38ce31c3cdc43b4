#pragma once
// Names an entity template: a stored entity tree outside the scene that never ticks and that
// the world copies on Spawn. Scene data gives the template's name.

#include "engine/core/EntityId.h"

#include <string>

namespace engine {

class Entity;

class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    bool Empty() const { return name_.empty(); }
    // The template's root entity (loaded on first use), or nullptr when there is no such
    // template. Code may change the template before spawning it.
    Entity* Get() const;

    friend bool operator==(const TemplateRef& a, const TemplateRef& b) {
        return a.name_ == b.name_;
    }

private:
    std::string name_;
};

} // namespace engine
