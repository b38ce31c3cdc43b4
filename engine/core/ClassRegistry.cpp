/*
 * Holds the table of classes by name and the list of process-wide fields. Registration objects
 * fill both during static initialisation; later lookups return pointers into them, or null for an
 * unknown name.
 */
#include "engine/core/ClassRegistry.h"

#include "engine/base/Log.h"
#include "engine/core/FieldJson.h"

namespace engine {

ClassRegistry& ClassRegistry::Instance() {
    // Built on first use, so registrations in other source files work whatever order their statics
    // are initialised in.
    static ClassRegistry registry;
    return registry;
}

ClassEntry& ClassRegistry::Add(std::string name, std::function<std::unique_ptr<Component>()> make) {
    // Map entries do not move, so the returned reference stays good as more classes are added. A
    // repeated name reuses its entry and keeps the methods already there.
    ClassEntry& entry = classes_[name];
    entry.name = std::move(name);
    entry.make = std::move(make);
    return entry;
}

const ClassEntry* ClassRegistry::Find(std::string_view name) const {
    auto found = classes_.find(name);
    return found == classes_.end() ? nullptr : &found->second;
}

std::vector<std::string> ClassRegistry::ClassNames() const {
    std::vector<std::string> names;
    names.reserve(classes_.size());
    for (const auto& [name, entry] : classes_) {
        names.push_back(name);
    }
    return names;
}

std::unique_ptr<Component> ClassRegistry::Make(std::string_view name) const {
    const ClassEntry* entry = Find(name);
    return entry ? entry->make() : nullptr;
}

const MethodFn* ClassRegistry::FindMethod(std::string_view className,
                                          std::string_view method) const {
    const ClassEntry* entry = Find(className);
    if (!entry) {
        return nullptr;
    }
    auto found = entry->methods.find(method);
    return found == entry->methods.end() ? nullptr : &found->second;
}

void ClassRegistry::AddStatic(std::string qualifiedName, FieldPtr field) {
    // The value is saved as text at registration, for ResetStatics to read back. The replace
    // handler keeps invalid UTF-8 in a string from throwing.
    statics_.push_back(
        {std::move(qualifiedName), field,
         FieldJson::Write(field).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
}

const StaticField* ClassRegistry::FindStatic(std::string_view qualifiedName) const {
    for (const auto& field : statics_) {
        if (field.name == qualifiedName) {
            // Points into a vector, so a later AddStatic may invalidate it.
            return &field;
        }
    }
    return nullptr;
}

void ClassRegistry::ResetStatics() {
    for (const auto& field : statics_) {
        const Outcome read = FieldJson::Read(field.field, nlohmann::json::parse(field.initial));
        if (!read) {
            // A field that cannot be read back is logged, and the rest are still reset.
            Log::Error("Cannot reset " + field.name + ": " + read.error().reason);
        }
    }
}

} // namespace engine
