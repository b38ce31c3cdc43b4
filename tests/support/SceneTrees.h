#pragma once
// Walking what a scene test loaded: every entity of a tree, the template names a component's
// fields hold (in records and lists too), and the warnings and errors the log gathered.

#include "engine/base/Log.h"
#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/World.h"

#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace testsupport {

// Collects the names of every template field of a component, in records and lists too.
class TemplateNames final : public engine::FieldVisitor {
public:
    std::set<std::string> names;

    void Visit(const char*, engine::FieldPtr field) override {
        if (auto* const* t = std::get_if<engine::TemplateRef*>(&field); t && !(*t)->Empty()) {
            names.insert((*t)->name());
        }
    }
    void VisitRecord(const char*, const std::function<void(FieldVisitor&)>& fields) override {
        fields(*this);
    }
    void VisitArray(const char*, engine::ArrayAccess& array) override {
        for (size_t i = 0; i < array.Size(); ++i) {
            array.VisitElement(i, *this);
        }
    }
};

// Calls `f` on the root and on every entity below it, parents before children.
inline void EachInTree(const engine::Entity& root,
                       const std::function<void(const engine::Entity&)>& f) {
    f(root);
    for (engine::EntityId child : root.Children()) {
        if (const engine::Entity* e = root.world().Find(child)) {
            EachInTree(*e, f);
        }
    }
}

// The log's warnings and errors since it was last taken (its information lines are dropped).
inline std::vector<std::string> Warnings() {
    std::vector<std::string> found;
    for (const auto& line : engine::Log::Take()) {
        if (line.level != engine::LogLevel::Info) {
            found.push_back(line.text);
        }
    }
    return found;
}

} // namespace testsupport
