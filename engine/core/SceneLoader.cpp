/*
 * Turns JSON scene and template documents into entities of a World. A document is read and checked
 * first, so a file that fails to read or parse comes back as an error before an entity is made;
 * mistakes inside a good document are logged with their path and skipped. Build and BuildInstance
 * then walk the nodes recursively, sharing one LoadContext that collects the entities made and the
 * handles met. Resolve must run after that walk, because a handle may name an entity that stands
 * later in the file. For a scene, the finished roots are released from their inactive holders
 * last.
 */
#include "engine/core/SceneLoader.h"
#include "engine/core/Entity.h"

#include "engine/base/Files.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EngineComponents.h"
#include "engine/core/FieldJson.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace engine {

namespace {

using nlohmann::json;

// Names are pasted into file paths, so '.' and '/' are refused: "Level-01" passes, while "../x"
// does not and cannot lead out of the scenes folder. The length must be 1 to 64.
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

// A document of the file that does not parse, with where the parser stopped.
Error NotJson(const std::string& file, const Error& error) {
    return Error{file, "", "not valid JSON at " + error.place + ": " + error.reason};
}

// The documents kept in memory (SceneLoader::KeepDocuments), by their file under the game data
// folder ("scenes/Level01.json"); only files that read and parse are kept.
std::map<std::string, std::shared_ptr<const json>>& KeptDocuments() {
    static std::map<std::string, std::shared_ptr<const json>> kept;
    return kept;
}

// Returns null when the file is not kept, and callers then read it from disk. The shared pointer
// keeps the document alive for its holder even after the map is cleared.
std::shared_ptr<const json> Kept(const std::string& file) {
    const auto& kept = KeptDocuments();
    const auto found = kept.find(file);
    return found == kept.end() ? nullptr : found->second;
}

// The entities built so far for one template instance, under the names they have in the
// template: a handle inside the template names the instance's own entity first, and an override
// finds its entity by the path of names from the instance's root.
struct InstanceScope {
    // The name is a copy taken when the member is added and stays as it was when the entity is
    // renamed later. The parent is the one it was built under, which lets an override walk down
    // from the root.
    struct Member {
        std::string name;
        Entity* entity = nullptr;
        Entity* parent = nullptr;
    };
    // The enclosing instance, or null for an instance placed directly in the file; handle lookup
    // climbs this chain.
    const InstanceScope* outer = nullptr;
    std::vector<Member> members;
};

// Exactly one of `entity` and `component` is set. Both point into a field of a component on the
// heap, so they stay good when ownership of that component moves to its entity.
struct PendingRef {
    std::string path;
    std::string target;
    EntityRef* entity = nullptr;
    ComponentRefBase* component = nullptr;
    const InstanceScope* scope = nullptr;
};

// One load: the file, the entities it made, and the handles still to resolve.
struct LoadContext {
    LoadContext(World& w, std::string f, bool templ)
        : world(w), file(std::move(f)), asTemplate(templ) {}

    World& world;
    std::string file;
    bool asTemplate = false;
    std::vector<Entity*> made;
    std::vector<PendingRef> refs;
    // Template instances: the instance being built, every scope made (stable addresses), the
    // template documents read so far and the templates being expanded (to catch a loop).
    InstanceScope* scope = nullptr;
    // A deque, because emplace_back leaves earlier elements where they are. Pending handles and
    // inner scopes hold pointers to these scopes until Resolve has finished.
    std::deque<InstanceScope> scopes;
    // Holds the documents for the whole load, so the nodes being walked stay alive and a template
    // used many times is read once.
    std::map<std::string, std::shared_ptr<const json>> templates;
    std::vector<std::string> expanding;

    void Warn(const std::string& path, const std::string& text) const {
        Log::Warning(file + ": " + path + ": " + text);
    }
};

// Feeds one JSON node to a Fields method, which asks for its values by name. A key the node lacks
// leaves the field at its default. Call ReportUnknown after Fields, since it compares the node's
// keys with those that were asked for.
class LoadVisitor final : public FieldVisitor {
public:
    LoadVisitor(LoadContext& context, const json& node, std::string path)
        : context_(context), node_(node), path_(std::move(path)) {}
    // A node inside the outer visitor's, under `name` (and at `index` of that array): its path
    // is spelled out only when a handle or a warning asks for it.
    LoadVisitor(LoadContext& context, const json& node, const LoadVisitor& outer, const char* name,
                std::optional<size_t> index)
        : context_(context), node_(node), outer_(&outer), name_(name), index_(index) {}

    void Visit(const char* name, FieldPtr field) override {
        const json* value = Value(name);
        if (!value) {
            return;
        }
        // The path is spelled out only for a handle, which keeps it, or a warning.
        if (auto** ref = std::get_if<EntityRef*>(&field)) {
            Defer(PathOf(name), *value, *ref, nullptr);
        } else if (auto** cref = std::get_if<ComponentRefBase*>(&field)) {
            Defer(PathOf(name), *value, nullptr, *cref);
        } else {
            if (const Outcome read = FieldJson::Read(field, *value); !read) {
                context_.Warn(PathOf(name), read.error().reason);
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
        // The inner visitor points back to this one and to `name`, so it must not outlive this
        // call.
        LoadVisitor inner(context_, *value, *this, name, std::nullopt);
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
        // The array takes the length of the JSON array before its elements are visited, so an
        // empty JSON array replaces default contents too.
        array.Resize(value->size());
        for (size_t i = 0; i < value->size(); ++i) {
            LoadVisitor element(context_, (*value)[i], *this, name, i);
            // A record element reports its own unknown keys (VisitRecord).
            array.VisitElement(i, element);
        }
    }

    // Matches values by address, not by key, so the node must not change between the visit and
    // this call. `allowed` lists the keys that the caller reads itself, outside the visitor.
    void ReportUnknown(const std::set<std::string>& allowed) const {
        if (!node_.is_object()) {
            return;
        }
        for (const auto& [key, value] : node_.items()) {
            const bool used = std::find(used_.begin(), used_.end(), &value) != used_.end();
            if (!used && !allowed.count(key)) {
                context_.Warn(Path(), "unknown key \"" + key + "\"");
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
        // Marked before the value is checked, so a value of the wrong kind gives one warning and
        // is not reported as an unknown key as well.
        used_.push_back(&*found);
        return &*found;
    }
    std::string Path() const {
        if (!outer_) {
            return path_;
        }
        // Climbs to the outermost visitor, which holds a spelled-out path. For element 2 of
        // "points" in a component at "entities[0].components[1] (PolygonCollider)", the outer path
        // gains ".points" and then "[2]".
        std::string path = outer_->PathOf(name_);
        if (index_) {
            path += "[" + std::to_string(*index_) + "]";
        }
        return path;
    }
    std::string PathOf(const char* name) const { return *name ? Path() + "." + name : Path(); }

    void Defer(const std::string& path, const json& value, EntityRef* ref, ComponentRefBase* cref) {
        // An explicit null means an unset handle, so it is no mistake and gets no warning.
        if (value.is_null()) {
            return;
        }
        if (!value.is_string()) {
            context_.Warn(path, "expected an entity name");
            return;
        }
        // The current scope is stored with the handle because context_.scope will have moved on by
        // the time Resolve runs.
        context_.refs.push_back({path, value.get<std::string>(), ref, cref, context_.scope});
    }

    LoadContext& context_;
    const json& node_;
    std::string path_;
    const LoadVisitor* outer_ = nullptr;
    const char* name_ = "";
    std::optional<size_t> index_;
    // The values of the node's keys that a field took.
    std::vector<const json*> used_;
};

// Gives false after logging the reason, so that callers can leave the entity's old value in place.
bool ReadNumber(const LoadContext& context, const std::string& path, const json& value,
                float& out) {
    if (const Outcome read = FieldJson::Read(FieldPtr(&out), value); !read) {
        context.Warn(path, read.error().reason);
        return false;
    }
    return true;
}

// Children nest at most this deep below a root; deeper ones are skipped with a warning. The
// game's own scenes stay under ten levels.
constexpr int kMaxEntityDepth = 48;

// Declared ahead because the recursion is mutual: Build calls AddChildren and BuildInstance, and
// both call Build again.
Entity* Build(LoadContext& context, const json& node, const std::string& path, Entity* parent,
              int depth);

// Adds the listed components in order. A bad entry is logged and skipped, and those after it are
// still added.
void AddComponents(LoadContext& context, Entity& e, const json& value, const std::string& here) {
    if (!value.is_array()) {
        context.Warn(here, "expected an array");
        return;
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
        // These two keys are read here and not through Fields, so without this list they would be
        // reported as unknown.
        visitor.ReportUnknown({"type", "enabled"});
        // Any component may start switched off (a frame's sprite until it is selected).
        if (auto enabled = c.find("enabled"); enabled != c.end()) {
            if (enabled->is_boolean()) {
                component->enabled = enabled->get<bool>();
            } else {
                context.Warn(cpath + ".enabled", "expected true or false");
            }
        }
        // Comes after Fields and the enabled flag, so the entity receives a component whose values
        // are already set, apart from handles, which wait for Resolve.
        e.AddComponent(std::move(component));
    }
}

void AddChildren(LoadContext& context, Entity& e, const json& value, const std::string& here,
                 int depth) {
    if (!value.is_array()) {
        context.Warn(here, "expected an array");
        return;
    }
    // A root has depth 0, so an entity at depth 47 still gets children, at depth 48, and those get
    // none. Template instances pass their depth on, so nested templates count towards the same
    // limit, which also bounds the recursion. An empty list at the limit is accepted silently.
    if (!value.empty() && depth >= kMaxEntityDepth) {
        context.Warn(here, "children nested deeper than " + std::to_string(kMaxEntityDepth) +
                               " levels; skipped");
        return;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        // The result can be ignored: a child that cannot be built has already logged its warning
        // and is simply left out.
        Build(context, value[i], here + "[" + std::to_string(i) + "]", &e, depth + 1);
    }
}

// The keys an entity sets on itself: its tag, flag and transform. False for any other key.
bool ReadEntityKey(LoadContext& context, Entity& e, const std::string& key, const json& value,
                   const std::string& here) {
    // True means that the key was recognised, even when its value was bad and logged. Callers use
    // false to report an unknown key, so a bad value is not reported twice.
    if (key == "tag") {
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
        // Read into a local first, so a value that fails to read leaves the entity's position
        // untouched. Rotation and scale do the same.
        Vec3 p;
        if (const Outcome read = FieldJson::Read(FieldPtr(&p), value); read) {
            e.SetLocalPosition(p);
        } else {
            context.Warn(here, read.error().reason);
        }
    } else if (key == "rotation") {
        float r = 0;
        if (ReadNumber(context, here, value, r)) {
            e.SetLocalRotation(r);
        }
    } else if (key == "scale") {
        // A single number scales both axes alike: 2 becomes {2, 2}. Anything else is read as a
        // pair.
        if (value.is_number()) {
            float s = 1;
            if (ReadNumber(context, here, value, s)) {
                e.SetLocalScale({s, s});
            }
        } else {
            Vec2 s;
            if (const Outcome read = FieldJson::Read(FieldPtr(&s), value); read) {
                e.SetLocalScale(s);
            } else {
                context.Warn(here, read.error().reason);
            }
        }
    } else {
        return false;
    }
    return true;
}

// One override of a template instance: "CHILD/CHILD/KEY", where the children are named as in
// the template and KEY is an entity key (name, tag, active, position, rotation, scale) or
// "Type.field" of a component on that entity.
void ApplyOverride(LoadContext& context, const InstanceScope& scope, Entity& root,
                   const std::string& templ, const std::string& key, const json& value,
                   const std::string& path) {
    // Splits the key from the left. With "Arm/Hand/Sprite.color" the loop moves target from the
    // root to Arm and then to Hand, leaving "Sprite.color", which is cut at the dot into a
    // component type and a field. A key without a slash applies to the root.
    const std::string here = path + "[" + key + "]";
    Entity* target = &root;
    std::string rest = key;
    for (size_t slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
        const std::string child = rest.substr(0, slash);
        rest = rest.substr(slash + 1);
        Entity* found = nullptr;
        int matches = 0;
        for (const InstanceScope::Member& m : scope.members) {
            // Compares the recorded name, not the entity's present one, so an override that
            // renames a child does not break later overrides that pass through it.
            if (m.parent == target && m.name == child) {
                found = found ? found : m.entity;
                ++matches;
            }
        }
        // The step must match exactly one child. With two siblings of the same name the override
        // is dropped rather than applied to a guess.
        if (matches != 1) {
            context.Warn(here, matches ? "several children of one entity are named \"" + child +
                                             "\" in template " + templ
                                       : "no child \"" + child + "\" in template " + templ);
            return;
        }
        target = found;
    }
    // Searched after the slashes are gone, so a dot inside a child's name is not taken for the one
    // before the field.
    const size_t dot = rest.find('.');
    if (dot == std::string::npos) {
        // Handled here because ReadEntityKey does not know "name": Build and BuildInstance read
        // that key themselves.
        if (rest == "name") {
            if (value.is_string()) {
                target->name = value.get<std::string>();
            } else {
                context.Warn(here, "expected a text");
            }
        } else if (!ReadEntityKey(context, *target, rest, value, here)) {
            context.Warn(here, "an override sets a name, tag, active, position, rotation, scale "
                               "or Type.field");
        }
        return;
    }
    const std::string type = rest.substr(0, dot);
    const std::string field = rest.substr(dot + 1);
    Component* component = nullptr;
    // The first component of the type wins; a second one of the same type on this entity cannot be
    // reached by an override.
    for (const auto& c : target->Components()) {
        if (type == c->TypeName()) {
            component = c.get();
            break;
        }
    }
    if (!component) {
        context.Warn(here, "\"" + target->name + "\" has no " + type + " in template " + templ);
        return;
    }
    // Wraps the value in an object with a single key, so the component's ordinary Fields method
    // can apply it. The other fields find no key and keep the template's values, and a field name
    // that does not exist is left unused and reported below.
    const json one = {{field, value}};
    // The path leaves out the field and its dot, because the visitor appends the field again. For
    // "Hand/Sprite.color" that is 17 - 5 - 1 = 11 characters, "Hand/Sprite".
    LoadVisitor visitor(context, one,
                        path + "[" + key.substr(0, key.size() - field.size() - 1) + "]");
    component->Fields(visitor);
    visitor.ReportUnknown({});
}

// {"template": "NAME", "name": ..., "overrides": {...}, other entity keys}: builds the entity
// tree of scenes/templates/NAME.json in place, then applies the instance's own keys (children
// and components are added to the template's) and its overrides.
Entity* BuildInstance(LoadContext& context, const json& node, const std::string& path,
                      Entity* parent, int depth) {
    // The caller must have checked that the key exists, since reading an absent key of a const
    // object is undefined. Null is returned, after a warning, when the template cannot be built.
    const json& name = node["template"];
    if (!name.is_string() || !ValidName(name.get<std::string>())) {
        context.Warn(path + ".template", "expected a template name");
        return nullptr;
    }
    const std::string templ = name.get<std::string>();
    const std::string file = "scenes/templates/" + templ + ".json";
    // Looks through the whole chain of open templates, not just the last: while A is expanding B,
    // a use of A inside B is found here and the recursion stops.
    if (std::find(context.expanding.begin(), context.expanding.end(), templ) !=
        context.expanding.end()) {
        context.Warn(path + ".template", "template " + templ + " contains itself");
        return nullptr;
    }
    // Looks in this load's own documents first, then in the kept ones, then on disk. A failure is
    // not remembered, so each further use of a broken template tries again and logs again.
    auto cached = context.templates.find(templ);
    if (cached == context.templates.end()) {
        std::shared_ptr<const json> document = Kept(file);
        if (!document) {
            const auto text = Files::ReadText(Files::GameDataDirectory() / file);
            if (!text) {
                context.Warn(path + ".template", "cannot read template \"" + templ + "\" (" + file +
                                                     ": " + text.error().reason + ")");
                return nullptr;
            }
            auto doc = JsonText::Parse(*text);
            if (!doc) {
                context.Warn(path + ".template", NotJson(file, doc.error()).Message());
                return nullptr;
            }
            document = std::make_shared<const json>(std::move(*doc));
        }
        cached = context.templates.emplace(templ, std::move(document)).first;
    }

    // Opens a scope for the template's entities. It stays in the deque after this call, since
    // handles found inside the template still refer to it.
    InstanceScope* outer = context.scope;
    InstanceScope& scope = context.scopes.emplace_back();
    scope.outer = outer;
    context.scope = &scope;
    context.expanding.push_back(templ);
    Entity* root = Build(context, *cached->second, path + " (" + templ + ")", parent, depth);
    context.expanding.pop_back();
    // Restored before the instance's own keys are read. Handles and children written on the
    // instance therefore belong to the enclosing document, and its overrides cannot name the
    // children added there. It also comes before the null check, so a failed build leaves the
    // context balanced.
    context.scope = outer;
    if (!root) {
        return nullptr;
    }

    // The JSON library iterates an object in sorted key order, not file order. "components" comes
    // before "overrides", so an override can reach a component added here; "position" comes after,
    // so the instance's own position wins over an override of the root's position.
    for (const auto& [key, value] : node.items()) {
        const std::string here = path + "." + key;
        // Already used above; the empty branch keeps it from being reported as unknown.
        if (key == "template") {
        } else if (key == "name") {
            if (value.is_string()) {
                root->name = value.get<std::string>();
            } else {
                context.Warn(here, "expected a text");
            }
        } else if (key == "components") {
            AddComponents(context, *root, value, here);
        } else if (key == "children") {
            AddChildren(context, *root, value, here, depth);
        } else if (key == "overrides") {
            if (!value.is_object()) {
                context.Warn(here, "expected an object");
                continue;
            }
            for (const auto& [what, to] : value.items()) {
                ApplyOverride(context, scope, *root, templ, what, to, here);
            }
        } else if (!ReadEntityKey(context, *root, key, value, here)) {
            context.Warn(path, "unknown key \"" + key + "\"");
        }
    }
    // The enclosing instance sees these entities by the names they have now.
    if (outer) {
        // Copied after renames and overrides. If an inner root "Gun" was renamed "LeftGun",
        // overrides of the outer instance must write "LeftGun/...". The parents are copied too, so
        // such paths can run on into the nested instance.
        for (const InstanceScope::Member& m : scope.members) {
            outer->members.push_back({m.entity->name, m.entity, m.parent});
        }
    }
    return root;
}

// Makes one entity with its components and children. Null means that the node is not an object or
// its template failed; a missing name alone is logged and replaced by "Entity".
Entity* Build(LoadContext& context, const json& node, const std::string& path, Entity* parent,
              int depth) {
    if (!node.is_object()) {
        context.Warn(path, "expected an entity object");
        return nullptr;
    }
    // Tested before the name, because an instance may leave its name out and keep that of the
    // template's root.
    if (node.contains("template")) {
        return BuildInstance(context, node, path, parent, depth);
    }
    std::string name = "Entity";
    const auto named = node.find("name");
    if (named != node.end() && named->is_string()) {
        name = named->get<std::string>();
    } else {
        context.Warn(path, "an entity needs a \"name\" text");
    }
    // Just the parentless root of a template load becomes a template; entities below it are
    // created normally under it. A scene's roots have a holder as parent.
    Entity& e = context.asTemplate && !parent ? context.world.CreateTemplate(name)
                                              : context.world.CreateEntity(name, parent);
    // Recorded before the children are built, so the list runs parent first, and "the first entity
    // named so" follows that order.
    context.made.push_back(&e);
    if (context.scope) {
        context.scope->members.push_back({name, &e, parent});
    }

    for (const auto& [key, value] : node.items()) {
        const std::string here = path + "." + key;
        if (key == "name") {
        } else if (key == "components") {
            AddComponents(context, e, value, here);
        } else if (key == "children") {
            AddChildren(context, e, value, here, depth);
        } else if (!ReadEntityKey(context, e, key, value, here)) {
            context.Warn(path, "unknown key \"" + key + "\"");
        }
    }
    return &e;
}

// The first entity named so, and how many are: among the instance's own entities (innermost
// instance first), else among the file's.
Entity* FindForHandle(const LoadContext& context, const InstanceScope* scope,
                      const std::string& name, int& matches) {
    Entity* target = nullptr;
    matches = 0;
    // Stops at the innermost scope with a match, so an instance's own entity hides one of the same
    // name further out. Two instances of one template thus each find their own parts.
    for (; scope && !matches; scope = scope->outer) {
        for (const InstanceScope::Member& m : scope->members) {
            if (m.name == name) {
                target = target ? target : m.entity;
                ++matches;
            }
        }
    }
    // Reached without a target when no scope had the name. This compares present names across
    // everything the load made, including entities inside instances.
    for (size_t i = 0; i < context.made.size() && !target; ++i) {
        if (context.made[i]->name == name) {
            target = context.made[i];
        }
    }
    if (target && !matches) {
        // The search above stopped at its first hit, so the duplicates are counted here for the
        // warning in Resolve.
        matches = static_cast<int>(std::count_if(context.made.begin(), context.made.end(),
                                                 [&](Entity* e) { return e->name == name; }));
    }
    return target;
}

void Resolve(LoadContext& context) {
    for (const PendingRef& ref : context.refs) {
        int matches = 0;
        Entity* target = FindForHandle(context, ref.scope, ref.target, matches);
        if (!target) {
            // Last resort: an entity that was in the world before this load. The match count stays
            // 0, so duplicates there bring no warning.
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
        // A handle that finds no entity, or no fitting component on it, is logged and keeps the
        // value it had.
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
        // The holder is not counted as a level: the root starts at depth 0. A null root was
        // already logged and is not added to the list.
        if (Entity* root = Build(context, entities[i], here, &holder, 0)) {
            roots.push_back(root);
        }
    }
}

// A scene file read and checked, before any entity is made.
struct ParsedScene {
    std::string file;
    std::shared_ptr<const json> document;
};

// Shared by kept and freshly read documents, so both must pass the same test before Instantiate
// walks the keys.
Result<ParsedScene> CheckDocument(const std::string& file, std::shared_ptr<const json> document) {
    if (!document->is_object()) {
        return Error{file, "", "a scene is a JSON object"};
    }
    return ParsedScene{file, std::move(document)};
}

Result<ParsedScene> CheckScene(const std::string& file, const std::string& text) {
    auto document = JsonText::Parse(text);
    if (!document) {
        return NotJson(file, document.error());
    }
    return CheckDocument(file, std::make_shared<const json>(std::move(*document)));
}

// The scene's collision layers: "layers": {"ship": ["enemy", "pickup"], "enemy": [...], ...}.
// A bad entry is logged and left out; no "layers" key means every collider meets every other.
CollisionLayers ReadLayers(const LoadContext& context, const nlohmann::json& document) {
    CollisionLayers layers;
    const auto found = document.find("layers");
    if (found == document.end()) {
        return layers;
    }
    if (!found->is_object()) {
        context.Warn("layers", "expected an object of layer names and the layers they meet");
        return layers;
    }
    for (const auto& [name, meets] : found->items()) {
        std::vector<std::string> names;
        // One entry that is not a text spoils the whole list: the loop stops there and the layer
        // is not declared with half of its names.
        bool good = meets.is_array();
        for (size_t i = 0; good && i < meets.size(); ++i) {
            good = meets[i].is_string();
            if (good) {
                names.push_back(meets[i].get<std::string>());
            }
        }
        if (!good) {
            context.Warn("layers." + name, "expected an array of layer names");
        } else if (const Outcome declared = layers.Declare(name, names); !declared) {
            context.Warn("layers." + name, declared.error().reason);
        }
    }
    // Checked after the loop, so a layer may list one that is declared further on.
    for (const std::string& missing : layers.Undeclared()) {
        context.Warn("layers", "layer \"" + missing + "\" is met but not declared");
    }
    return layers;
}

// Creates the scene's entities and runs their Created hooks. The holders are destroyed at the
// end of the frame (the world flushes at once after a scene load).
void Instantiate(World& world, const ParsedScene& scene) {
    LoadContext context(world, scene.file, false);
    // The layers come first, so the colliders are built in them.
    world.systems().SetCollisionLayers(ReadLayers(context, *scene.document));
    std::vector<Entity*> roots;
    // Keys come sorted, so "entities" is built before "fixedStep" is read. The new step is still
    // set in time for the Created hooks, which wait until the roots are released below.
    for (const auto& [key, value] : scene.document->items()) {
        if (key == "layers") {
            continue;
        }
        if (key == "fixedStep") {
            // From a thousand physics steps a second down to ten.
            constexpr double kFastest = 0.001;
            constexpr double kSlowest = 0.1;
            // Compared as double on purpose: 0.1 as a float is about 0.1000000015, which would
            // fail the upper bound, while as a double it equals kSlowest and passes.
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
    // Must come before the roots are released, or a Created hook could meet a handle that is still
    // unset.
    Resolve(context);
    // Roots are released in file order. While the first one's hooks run, later roots still sit
    // inactive under their holders, though handles to them are already set.
    for (Entity* root : roots) {
        // Fetched before SetParent, which cuts the link to it; moving the root out first also
        // keeps it from being destroyed with its holder.
        Entity* holder = root->Parent();
        root->SetParent(nullptr, false);
        world.Destroy(*holder);
    }
}

} // namespace

SceneLoader::SceneLoader() {
    EngineComponents::Register();
}

// Built on the first call and shared from then on. A function of this name does not hide the Files
// in "Files::ReadText", since lookup before "::" ignores functions.
SceneLoader& SceneLoader::Files() {
    static SceneLoader loader;
    return loader;
}

// Does the reading and parsing up front and leaves the world alone. The caller gets either an
// error or a builder that makes the entities when it is run.
Result<SceneSource::SceneBuilder> SceneLoader::ReadScene(const std::string& name) {
    if (!ValidName(name)) {
        return Error{"", "", "Bad scene name \"" + name + "\""};
    }
    const std::string file = "scenes/" + name + ".json";
    auto scene = [&]() -> Result<ParsedScene> {
        if (std::shared_ptr<const json> kept = Kept(file)) {
            return CheckDocument(file, std::move(kept));
        }
        const auto path = Files::GameDataDirectory() / "scenes" / (name + ".json");
        const auto text = Files::ReadText(path);
        if (!text) {
            return Error{path.string(), "",
                         "Cannot read scene \"" + name + "\" (" + text.error().reason + ")"};
        }
        return CheckScene(file, *text);
    }();
    if (!scene) {
        return scene.error();
    }
    // The builder shares ownership of the parsed document, so it still works after
    // ForgetDocuments, and since it does not change the document it can be run again.
    return SceneBuilder([scene = std::move(*scene)](World& world) { Instantiate(world, scene); });
}

// `label` stands in for the file name in errors and warnings. Done means that the text was a JSON
// object; bad entries inside it may still have been logged and skipped.
Outcome SceneLoader::InstantiateText(World& world, const std::string& label,
                                     const std::string& text) {
    auto scene = CheckScene(label, text);
    if (!scene) {
        return scene.error();
    }
    Instantiate(world, *scene);
    return Done{};
}

// Checks the name, then prefers the kept document over the disk. Unlike ReadScene it builds at
// once.
Result<Entity*> SceneLoader::LoadTemplate(World& world, const std::string& name) {
    if (!ValidName(name)) {
        return Error{"", "", "Bad template name \"" + name + "\""};
    }
    const std::string file = "scenes/templates/" + name + ".json";
    std::shared_ptr<const json> document = Kept(file);
    if (!document) {
        const auto text =
            Files::ReadText(Files::GameDataDirectory() / "scenes" / "templates" / (name + ".json"));
        if (!text) {
            return Error{file, "",
                         "Cannot read template \"" + name + "\" (" + text.error().reason + ")"};
        }
        auto parsed = JsonText::Parse(*text);
        if (!parsed) {
            return NotJson(file, parsed.error());
        }
        document = std::make_shared<const json>(std::move(*parsed));
    }
    LoadContext context(world, file, true);
    // A null parent together with asTemplate makes Build create the root as a template, with no
    // holder around it.
    Entity* root = Build(context, *document, "(template)", nullptr, 0);
    if (!root) {
        return Error{file, "", "a template is an entity object"};
    }
    Resolve(context);
    return root;
}

void SceneLoader::KeepDocuments() {
    auto& kept = KeptDocuments();
    const std::filesystem::path data = Files::GameDataDirectory();
    // The directory iterator does not descend into subfolders, so the templates folder is listed
    // separately.
    for (const std::string folder : {"scenes", "scenes/templates"}) {
        // With an error code, a folder that cannot be opened gives an empty loop and not an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(data / folder, error)) {
            const std::string name = entry.path().stem().string();
            if (entry.path().extension() != ".json" || !ValidName(name)) {
                continue;
            }
            // Must be spelled just as the loading functions spell it, for instance
            // "scenes/templates/Ship.json", or Kept will not find it.
            const std::string file = folder + "/" + name + ".json";
            const auto text = Files::ReadText(data / file);
            if (!text) {
                // Skipped silently: the load that needs this file finds nothing kept, reads it
                // again and reports the error then.
                continue;
            }
            if (auto parsed = JsonText::Parse(*text)) {
                kept[file] = std::make_shared<const json>(std::move(*parsed));
            }
        }
    }
}

// Drops the map's share of the documents; a builder or load that still holds one keeps it alive.
// Later loads read from disk again.
void SceneLoader::ForgetDocuments() {
    KeptDocuments().clear();
}

} // namespace engine
