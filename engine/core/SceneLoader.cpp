#include "engine/core/SceneLoader.h"

#include "engine/base/Files.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/FieldJson.h"
#include "engine/core/World.h"

#include <set>

namespace engine {

namespace {

using nlohmann::json;

bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string NotJson(const std::string& file, const Error& error) {
    return file + ": not valid JSON at " + error.place + ": " + error.reason;
}

struct PendingRef {
    std::string path;
    std::string target;
    EntityRef* entity = nullptr;
    ComponentRefBase* component = nullptr;
};

// One load: the file, the entities it made, and the handles still to resolve.
struct LoadContext {
    World& world;
    std::string file;
    bool asTemplate = false;
    std::vector<Entity*> made;
    std::vector<PendingRef> refs;

    void Warn(const std::string& path, const std::string& text) const {
        Log::Warning(file + ": " + path + ": " + text);
    }
};

class LoadVisitor final : public FieldVisitor {
public:
    LoadVisitor(LoadContext& context, const json& node, std::string path)
        : context_(context), node_(node), path_(std::move(path)) {}

    void Visit(const char* name, FieldPtr field) override {
        const json* value = Value(name);
        if (!value) {
            return;
        }
        const std::string path = PathOf(name);
        if (auto** ref = std::get_if<EntityRef*>(&field)) {
            Defer(path, *value, *ref, nullptr);
        } else if (auto** cref = std::get_if<ComponentRefBase*>(&field)) {
            Defer(path, *value, nullptr, *cref);
        } else {
            std::string error;
            if (!FieldJson::Read(field, *value, &error)) {
                context_.Warn(path, error);
            }
        }
    }

    void VisitRecord(const char* name, const std::function<void(FieldVisitor&)>& fields) override {
        const json* value = Value(name);
        if (!value) {
            return;
        }
        if (!value->is_object()) {
            context_.Warn(PathOf(name), "expected an object");
            return;
        }
        LoadVisitor inner(context_, *value, PathOf(name));
        fields(inner);
        inner.ReportUnknown({});
    }

    void VisitArray(const char* name, ArrayAccess& array) override {
        const json* value = Value(name);
        if (!value) {
            return;
        }
        if (!value->is_array()) {
            context_.Warn(PathOf(name), "expected an array");
            return;
        }
        array.Resize(value->size());
        for (size_t i = 0; i < value->size(); ++i) {
            LoadVisitor element(context_, (*value)[i],
                                PathOf(name) + "[" + std::to_string(i) + "]");
            // A record element reports its own unknown keys (VisitRecord).
            array.VisitElement(i, element);
        }
    }

    void ReportUnknown(const std::set<std::string>& allowed) const {
        if (!node_.is_object()) {
            return;
        }
        for (const auto& [key, value] : node_.items()) {
            if (!used_.count(key) && !allowed.count(key)) {
                context_.Warn(path_, "unknown key \"" + key + "\"");
            }
        }
    }

private:
    // A name of "" stands for the node itself (elements of arrays).
    const json* Value(const char* name) {
        if (!*name) {
            return &node_;
        }
        if (!node_.is_object()) {
            return nullptr;
        }
        auto found = node_.find(name);
        if (found == node_.end()) {
            return nullptr;
        }
        used_.insert(name);
        return &*found;
    }
    std::string PathOf(const char* name) const { return *name ? path_ + "." + name : path_; }

    void Defer(const std::string& path, const json& value, EntityRef* ref, ComponentRefBase* cref) {
        if (value.is_null()) {
            return;
        }
        if (!value.is_string()) {
            context_.Warn(path, "expected an entity name");
            return;
        }
        context_.refs.push_back({path, value.get<std::string>(), ref, cref});
    }

    LoadContext& context_;
    const json& node_;
    std::string path_;
    std::set<std::string> used_;
};

bool ReadNumber(const LoadContext& context, const std::string& path, const json& value,
                float& out) {
    std::string error;
    if (!FieldJson::Read(FieldPtr(&out), value, &error)) {
        context.Warn(path, error);
        return false;
    }
    return true;
}

// Children nest at most this deep below a root; deeper ones are skipped with a warning. The
// game's own scenes stay under ten levels.
constexpr int kMaxEntityDepth = 48;

Entity* Build(LoadContext& context, const json& node, const std::string& path, Entity* parent,
              int depth = 0) {
    if (!node.is_object()) {
        context.Warn(path, "expected an entity object");
        return nullptr;
    }
    std::string name = "Entity";
    const auto named = node.find("name");
    if (named != node.end() && named->is_string()) {
        name = named->get<std::string>();
    } else {
        context.Warn(path, "an entity needs a \"name\" text");
    }
    Entity& e = context.asTemplate && !parent ? context.world.CreateTemplate(name)
                                              : context.world.CreateEntity(name, parent);
    context.made.push_back(&e);

    for (const auto& [key, value] : node.items()) {
        const std::string here = path + "." + key;
        if (key == "name") {
        } else if (key == "tag") {
            if (value.is_string()) {
                e.tag = value.get<std::string>();
            } else {
                context.Warn(here, "expected a text");
            }
        } else if (key == "active") {
            if (value.is_boolean()) {
                // Activity is applied after the whole tree exists; see Instantiate.
                e.SetActive(value.get<bool>());
            } else {
                context.Warn(here, "expected true or false");
            }
        } else if (key == "position") {
            Vec3 p;
            std::string error;
            if (FieldJson::Read(FieldPtr(&p), value, &error)) {
                e.SetLocalPosition(p);
            } else {
                context.Warn(here, error);
            }
        } else if (key == "rotation") {
            float r = 0;
            if (ReadNumber(context, here, value, r)) {
                e.SetLocalRotation(r);
            }
        } else if (key == "scale") {
            if (value.is_number()) {
                float s = 1;
                if (ReadNumber(context, here, value, s)) {
                    e.SetLocalScale({s, s});
                }
            } else {
                Vec2 s;
                std::string error;
                if (FieldJson::Read(FieldPtr(&s), value, &error)) {
                    e.SetLocalScale(s);
                } else {
                    context.Warn(here, error);
                }
            }
        } else if (key == "components") {
            if (!value.is_array()) {
                context.Warn(here, "expected an array");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                const json& c = value[i];
                const std::string cpath = here + "[" + std::to_string(i) + "]";
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    context.Warn(cpath, "a component needs a \"type\" text");
                    continue;
                }
                const std::string type = c["type"].get<std::string>();
                std::unique_ptr<Component> component = ClassRegistry::Instance().Make(type);
                if (!component) {
                    context.Warn(cpath, "unknown component type \"" + type + "\"");
                    continue;
                }
                LoadVisitor visitor(context, c, cpath + " (" + type + ")");
                component->Fields(visitor);
                visitor.ReportUnknown({"type"});
                e.AddComponent(std::move(component));
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                context.Warn(here, "expected an array");
                continue;
            }
            if (!value.empty() && depth >= kMaxEntityDepth) {
                context.Warn(here, "children nested deeper than " +
                                       std::to_string(kMaxEntityDepth) + " levels; skipped");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                Build(context, value[i], here + "[" + std::to_string(i) + "]", &e, depth + 1);
            }
        } else {
            context.Warn(path, "unknown key \"" + key + "\"");
        }
    }
    return &e;
}

void Resolve(LoadContext& context) {
    for (const PendingRef& ref : context.refs) {
        Entity* target = nullptr;
        int matches = 0;
        for (Entity* e : context.made) {
            if (e->name == ref.target) {
                if (!target) {
                    target = e;
                }
                ++matches;
            }
        }
        if (!target) {
            target = context.world.FindByName(ref.target);
        }
        if (!target) {
            context.Warn(ref.path, "no entity named \"" + ref.target + "\"");
            continue;
        }
        if (matches > 1) {
            context.Warn(ref.path,
                         "several entities are named \"" + ref.target + "\"; the first is used");
        }
        if (ref.entity) {
            *ref.entity = EntityRef(target);
        } else if (Component* c = ref.component->FindOn(*target)) {
            ref.component->SetComponent(c);
        } else {
            context.Warn(ref.path,
                         "entity \"" + ref.target + "\" has no " + ref.component->ExpectedType());
        }
    }
}

// Builds the tree while every entity is held inactive, so no Created hook runs before every
// handle of the file is resolved; then restores the flags, which attaches what is active.
void BuildAll(LoadContext& context, const json& entities, const std::string& path,
              std::vector<Entity*>& roots) {
    for (size_t i = 0; i < entities.size(); ++i) {
        const std::string here = path + "[" + std::to_string(i) + "]";
        // A holder keeps the tree out of the scene until it is complete.
        Entity& holder = context.world.CreateEntity("(loading)");
        holder.SetActive(false);
        if (Entity* root = Build(context, entities[i], here, &holder)) {
            roots.push_back(root);
        }
    }
}

} // namespace

std::optional<ParsedScene> SceneLoader::Parse(const std::string& sceneName, std::string* error) {
    if (!ValidName(sceneName)) {
        *error = "Bad scene name \"" + sceneName + "\"";
        return std::nullopt;
    }
    const auto path = Files::GameDataDirectory() / "scenes" / (sceneName + ".json");
    std::string reason;
    const auto text = Files::ReadText(path, &reason);
    if (!text) {
        *error = "Cannot read scene \"" + sceneName + "\" (" + path.string() + ": " + reason + ")";
        return std::nullopt;
    }
    ParsedScene scene{sceneName, "scenes/" + sceneName + ".json", {}};
    auto document = JsonText::Parse(*text);
    if (!document) {
        *error = NotJson(scene.file, document.error());
        return std::nullopt;
    }
    scene.document = std::move(*document);
    if (!scene.document.is_object()) {
        *error = scene.file + ": a scene is a JSON object";
        return std::nullopt;
    }
    return scene;
}

void SceneLoader::Instantiate(World& world, const ParsedScene& scene) {
    LoadContext context{world, scene.file, false, {}, {}};
    const json& doc = scene.document;
    std::vector<Entity*> roots;
    for (const auto& [key, value] : doc.items()) {
        if (key == "fixedStep") {
            // From a thousand physics steps a second down to ten.
            constexpr double kFastest = 0.001;
            constexpr double kSlowest = 0.1;
            if (value.is_number() && value.get<double>() >= kFastest &&
                value.get<double>() <= kSlowest) {
                world.SetFixedDeltaTime(value.get<float>());
            } else {
                context.Warn(key, "expected seconds from 0.001 to 0.1; the step stays " +
                                      std::to_string(world.time().fixedDeltaTime));
            }
        } else if (key == "entities") {
            if (value.is_array()) {
                BuildAll(context, value, "entities", roots);
            } else {
                context.Warn(key, "expected an array");
            }
        } else if (key != "name" && key != "comment") {
            context.Warn("(scene)", "unknown key \"" + key + "\"");
        }
    }
    Resolve(context);
    for (Entity* root : roots) {
        Entity* holder = root->Parent();
        root->SetParent(nullptr, false);
        world.Destroy(*holder);
    }
    world.FlushDestroys();
}

bool SceneLoader::InstantiateText(World& world, const std::string& label, const std::string& text,
                                  std::string* error) {
    ParsedScene scene{label, label, {}};
    auto document = JsonText::Parse(text);
    if (!document) {
        if (error) {
            *error = NotJson(label, document.error());
        }
        return false;
    }
    scene.document = std::move(*document);
    if (!scene.document.is_object()) {
        if (error) {
            *error = label + ": a scene is a JSON object";
        }
        return false;
    }
    Instantiate(world, scene);
    return true;
}

Entity* SceneLoader::LoadTemplate(World& world, const std::string& name, std::string* error) {
    if (!ValidName(name)) {
        *error = "Bad template name \"" + name + "\"";
        return nullptr;
    }
    const std::string file = "scenes/templates/" + name + ".json";
    std::string reason;
    const auto text = Files::ReadText(
        Files::GameDataDirectory() / "scenes" / "templates" / (name + ".json"), &reason);
    if (!text) {
        *error = "Cannot read template \"" + name + "\" (" + file + ": " + reason + ")";
        return nullptr;
    }
    const auto parsed = JsonText::Parse(*text);
    if (!parsed) {
        *error = NotJson(file, parsed.error());
        return nullptr;
    }
    const json& doc = *parsed;
    LoadContext context{world, file, true, {}, {}};
    Entity* root = Build(context, doc, "(template)", nullptr);
    if (!root) {
        *error = file + ": a template is an entity object";
        return nullptr;
    }
    Resolve(context);
    return root;
}

} // namespace engine
