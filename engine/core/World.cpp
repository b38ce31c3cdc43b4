#include "engine/core/World.h"
#include "engine/core/Entity.h"
#include "engine/core/ScreenOverlay.h"

#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/FrameService.h"
#include "engine/core/SceneSource.h"
#include "engine/core/UiInput.h"
#include "engine/core/WorldSystems.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

World* current = nullptr;

// The most fixed steps one frame may run; beyond it the game slows down rather than spiral.
constexpr int kMaxFixedStepsPerFrame = 8;

// How many entities ahead a walk over the behaviours asks for the next entities' memory.
constexpr size_t kWalkAhead = 8;
// A walk over fewer owners than this asks for nothing ahead.
constexpr size_t kAskAheadFrom = 256;

// Points references that named the original tree at the copy's own counterparts.
class RemapVisitor final : public FieldVisitor {
public:
    RemapVisitor(const std::map<uint64_t, EntityId>& entities,
                 const std::map<uint64_t, Component*>& components)
        : entities_(entities), components_(components) {}

    void Visit(const char*, FieldPtr field) override {
        if (auto** ref = std::get_if<EntityRef*>(&field)) {
            auto found = entities_.find((*ref)->id().Packed());
            if (found != entities_.end()) {
                **ref = EntityRef(found->second);
            }
        } else if (auto** cref = std::get_if<ComponentRefBase*>(&field)) {
            auto found = components_.find((*cref)->componentSerial());
            if (found != components_.end()) {
                (*cref)->SetComponent(found->second);
            }
        }
    }
    void VisitRecord(const char*, const std::function<void(FieldVisitor&)>& fields) override {
        fields(*this);
    }
    void VisitArray(const char*, ArrayAccess& array) override {
        for (size_t i = 0; i < array.Size(); ++i) {
            array.VisitElement(i, *this);
        }
    }

private:
    const std::map<uint64_t, EntityId>& entities_;
    const std::map<uint64_t, Component*>& components_;
};

} // namespace

World::World(SceneSource& source)
    : source_(source), systems_(std::make_unique<WorldSystems>(*this)),
      uiInput_(std::make_unique<UiInput>()) {
    // Each world numbers its entities and components in a range of its own, so a handle kept
    // from an earlier world (a process-wide field) reads empty instead of naming whatever
    // component of this world took the same number.
    static uint64_t worldsMade = 0;
    firstSerial_ = (++worldsMade << 40) + 1;
    nextSerial_ = firstSerial_;
    if (current) {
        Log::Warning("A second world was made while one exists; handles now read the new one");
    }
    current = this;
}

World::~World() {
    // Tear down every entity so Destroyed hooks and component detaches run while the world
    // (and its systems) still exist.
    for (EntityId id : order_) {
        if (Entity* e = Find(id); e && e->parent_.Empty()) {
            MarkDestroyed(*e);
            destroyQueue_.push_back(id);
        }
    }
    FlushDestroys();
    routines_.clear();
    tagIndex_.clear();
    gappedTags_.clear();
    slots_.clear();
    systems_.reset();
    if (current == this) {
        current = nullptr;
    }
}

World* World::CurrentOrNull() {
    return current;
}

// Entities ------------------------------------------------------------------------------------

Entity& World::NewEntity(const std::string& name, Entity* parent, bool isTemplate) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.entity.reset(new Entity());
    Entity& e = *slot.entity;
    e.world_ = this;
    e.id_ = {index, slot.generation};
    e.serial_ = nextSerial_++;
    e.name = name;
    e.template_ = isTemplate;
    if (parent) {
        e.parent_ = parent->id_;
        parent->children_.push_back(e.id_);
    }
    order_.push_back(e.id_);
    return e;
}

Entity& World::CreateEntity(const std::string& name, Entity* parent) {
    Entity& e = NewEntity(name, parent, parent && parent->template_);
    Activate(e);
    return e;
}

Entity* World::Find(EntityId id) const {
    if (id.generation == 0 || id.index >= slots_.size()) {
        return nullptr;
    }
    const Slot& slot = slots_[id.index];
    if (slot.generation != id.generation || !slot.entity) {
        return nullptr;
    }
    return slot.entity.get();
}

void World::Activate(Entity& entity) {
    if (!entity.ActiveInScene() || entity.destroyPending_) {
        return;
    }
    AttachTree(entity);
}

void World::AttachTree(Entity& e) {
    e.attached_ = true;
    // Engine components first, so behaviours find their bodies, sprites and texts ready.
    for (size_t i = 0; i < e.components_.size(); ++i) {
        Component& c = *e.components_[i];
        if (!c.attached_) {
            c.attached_ = true;
            c.Attached();
        }
    }
    for (size_t i = 0; i < e.components_.size() && !e.destroyPending_; ++i) {
        Behaviour* b = e.components_[i]->AsBehaviour();
        if (!b || b->created_) {
            continue;
        }
        if (!e.ticking_) {
            e.ticking_ = true;
            behaviourOwners_.push_back(e.id_);
        }
        b->created_ = true;
        ++awaitingFirstTick_;
        b->Created();
    }
    const std::vector<EntityId> children = e.children_;
    for (EntityId child : children) {
        if (Entity* c = Find(child); c && c->active_ && !c->destroyPending_) {
            AttachTree(*c);
        }
    }
}

void World::ActivityChanged(Entity& e, bool active) {
    LookupsChanged(e.serial_);
    if (e.template_ || e.destroyPending_) {
        return;
    }
    if (active && !e.attached_) {
        AttachTree(e);
        return;
    }
    if (!e.attached_) {
        return;
    }
    for (size_t i = 0; i < e.components_.size(); ++i) {
        Component& c = *e.components_[i];
        if (c.attached_) {
            c.ActiveChanged(active);
        } else if (active) {
            AttachTree(e);
            break;
        }
    }
    const std::vector<EntityId> children = e.children_;
    for (EntityId child : children) {
        if (Entity* c = Find(child); c && c->active_) {
            ActivityChanged(*c, active);
        }
    }
}

void World::Destroy(Entity& entity, float delay) {
    if (entity.destroyPending_ || entity.template_) {
        if (entity.template_) {
            Log::Warning("A template cannot be destroyed: " + entity.name);
        }
        return;
    }
    if (delay > 0) {
        timedDestroys_.push_back({entity.id_, time_.time + delay});
        return;
    }
    MarkDestroyed(entity);
    destroyQueue_.push_back(entity.id_);
}

void World::MarkDestroyed(Entity& e) {
    LookupsChanged(e.serial_);
    e.destroyPending_ = true;
    if (e.HoldsUi()) {
        UiTreeChanged();
    }
    for (EntityId child : e.children_) {
        if (Entity* c = Find(child)) {
            MarkDestroyed(*c);
        }
    }
}

void World::KeepAcrossScenes(Entity& entity) {
    Entity* root = &entity;
    while (Entity* p = root->Parent()) {
        root = p;
    }
    root->kept_ = true;
}

void World::DestroyNow(Entity& root) {
    if (root.HoldsUi()) {
        UiTreeChanged();
    }
    std::vector<EntityId> tree;
    std::vector<EntityId> open{root.id_};
    while (!open.empty()) {
        EntityId id = open.back();
        open.pop_back();
        if (Entity* e = Find(id)) {
            tree.push_back(id);
            LookupsChanged(e->serial_);
            e->destroyPending_ = true;
            open.insert(open.end(), e->children_.rbegin(), e->children_.rend());
        }
    }
    for (EntityId id : tree) {
        Entity* e = Find(id);
        for (size_t i = 0; e && i < e->entries_.size(); ++i) {
            if (Behaviour* b = e->entries_[i].behaviour; b && b->created_) {
                if (!b->started_) {
                    --awaitingFirstTick_;
                    b->started_ = true; // it never will now
                }
                b->Destroyed();
            }
        }
    }
    for (EntityId id : tree) {
        if (Entity* e = Find(id)) {
            for (auto& c : e->components_) {
                if (c->attached_) {
                    c->attached_ = false;
                    c->Detached();
                }
            }
        }
    }
    if (Entity* parent = root.Parent()) {
        std::erase(parent->children_, root.id_);
        parent->CountUiBelow(-int64_t(root.uiBelow_));
    }
    for (EntityId id : tree) {
        Slot& slot = slots_[id.index];
        if (!slot.entity->template_ && !slot.entity->tag.empty()) {
            Unindex(slot.entity->tag, *slot.entity);
        }
        slot.entity.reset();
        slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
        freeSlots_.push_back(id.index);
        if (emptied_.size() <= id.index) {
            emptied_.resize(slots_.size());
        }
        emptied_[id.index] = true;
    }
    orderDirty_ = true;
}

void World::FlushDestroys() {
    while (!destroyQueue_.empty()) {
        std::vector<EntityId> queue;
        queue.swap(destroyQueue_);
        for (EntityId id : queue) {
            if (Entity* e = Find(id)) {
                DestroyNow(*e);
            }
        }
    }
    CloseTagGaps();
    if (!orderDirty_) {
        return;
    }
    orderDirty_ = false;
    // Every list held only live entities after the last pass, so only an entity whose slot was
    // emptied since can be gone; the others are passed by without a visit to their slots.
    auto gone = [this](EntityId id) {
        return id.index < emptied_.size() && emptied_[id.index] && Find(id) == nullptr;
    };
    std::erase_if(order_, gone);
    std::erase_if(behaviourOwners_, gone);
    std::erase_if(calls_, [&](const DelayedCall& c) { return gone(c.entity); });
    std::erase_if(routines_, [&](const RoutineSlot& r) { return gone(r.entity); });
    std::erase_if(timedDestroys_, [&](const TimedDestroy& t) { return gone(t.entity); });
    for (auto it = templates_.begin(); it != templates_.end();) {
        it = gone(it->second) ? templates_.erase(it) : std::next(it);
    }
    std::fill(emptied_.begin(), emptied_.end(), false);
}

// Templates and copies ------------------------------------------------------------------------

void World::CopyTree(const Entity& original, Entity* parent, std::map<uint64_t, EntityId>& entities,
                     std::map<uint64_t, Component*>& components, Entity*& root) {
    Entity& copy = NewEntity(original.name, parent, false);
    if (!root) {
        root = &copy;
    }
    copy.tag = original.tag;
    copy.active_ = original.active_;
    copy.local_ = original.local_;
    entities[original.id_.Packed()] = copy.id_;
    for (const auto& component : original.components_) {
        components[component->serial_] = copy.Adopt(component->Clone(), nextSerial_++);
    }
    const std::vector<EntityId> children = original.children_;
    for (EntityId child : children) {
        if (const Entity* c = Find(child)) {
            CopyTree(*c, &copy, entities, components, root);
        }
    }
}

Entity* World::Clone(const Entity& original, Entity* parent) {
    std::map<uint64_t, EntityId> entities;
    std::map<uint64_t, Component*> components;
    Entity* root = nullptr;
    CopyTree(original, parent, entities, components, root);
    RemapVisitor remap(entities, components);
    for (const auto& [from, to] : entities) {
        if (Entity* e = Find(to)) {
            for (auto& c : e->components_) {
                c->Fields(remap);
            }
        }
    }
    return root;
}

Entity* World::Spawn(const TemplateRef& templ, Vec3 position, float rotation, Entity* parent) {
    Entity* source = FindTemplate(templ.name());
    if (!source) {
        Log::Warning("No template named \"" + templ.name() + "\" to spawn");
        return nullptr;
    }
    Entity* copy = Clone(*source, parent);
    copy->SetPosition(position);
    copy->SetRotation(rotation);
    Activate(*copy);
    return copy;
}

Entity* World::FindTemplate(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    if (auto found = templates_.find(name); found != templates_.end()) {
        return Find(found->second);
    }
    const Result<Entity*> loaded = source_.LoadTemplate(*this, name);
    if (!loaded) {
        Log::Error(loaded.error().Message());
        return nullptr;
    }
    templates_[name] = (*loaded)->id_;
    return *loaded;
}

Entity& World::CreateTemplate(const std::string& name) {
    Entity& root = NewEntity(name, nullptr, true);
    templates_[name] = root.id_;
    return root;
}

// Lookups -------------------------------------------------------------------------------------

void World::ForEachLive(const std::function<void(Entity&)>& visit) const {
    const size_t count = order_.size();
    for (size_t i = 0; i < count && i < order_.size(); ++i) {
        if (Entity* e = FindLiveScene(order_[i])) {
            visit(*e);
        }
    }
}

Entity* World::FindLiveScene(EntityId id) const {
    Entity* e = Find(id);
    return e && !e->template_ && !e->destroyPending_ ? e : nullptr;
}

Entity* World::FindLive(const std::function<bool(const Entity&)>& match) const {
    for (EntityId id : order_) {
        if (Entity* e = FindLiveScene(id); e && match(*e)) {
            return e;
        }
    }
    return nullptr;
}

void* World::FindActiveComponent(void* (*cast)(Component*)) const {
    FoundComponent* known = nullptr;
    for (FoundComponent& f : foundComponents_) {
        if (f.cast == cast) {
            if (f.version == lookupVersion_) {
                return f.found;
            }
            known = &f;
            break;
        }
    }
    if (!known) {
        known = &foundComponents_.emplace_back(FoundComponent{cast, 0, nullptr});
    }
    void* found = nullptr;
    const Entity* owner = FindLive([&](const Entity& e) {
        if (!e.ActiveInScene()) {
            return false;
        }
        for (const auto& c : e.Components()) {
            if ((found = cast(c.get()))) {
                return true;
            }
        }
        return false;
    });
    known->version = lookupVersion_;
    known->found = found;
    lookupHorizon_ = std::max(lookupHorizon_, owner ? owner->serial_ : UINT64_MAX);
    return found;
}

void World::ForEachActiveComponent(const std::function<void(Component*)>& visit) const {
    ForEachLive([&](Entity& e) {
        if (e.ActiveInScene()) {
            for (const auto& c : e.Components()) {
                visit(c.get());
            }
        }
    });
}

size_t World::LiveCount() const {
    size_t count = 0;
    ForEachLive([&](Entity&) { ++count; });
    return count;
}

namespace {

bool EarlierSerial(const World::Tagged& t, uint64_t serial) {
    return t.serial < serial;
}

} // namespace

void World::Retag(Entity& entity, const std::string& before) {
    if (entity.template_) {
        return;
    }
    if (!before.empty()) {
        Unindex(before, entity);
    }
    if (entity.tag.empty()) {
        return;
    }
    std::vector<Tagged>& list = tagIndex_[entity.tag];
    const Tagged entry{entity.serial_, &entity};
    // Tags are mostly given to new entities, which come last in creation order.
    if (list.empty() || list.back().serial < entity.serial_) {
        list.push_back(entry);
    } else {
        list.insert(std::lower_bound(list.begin(), list.end(), entity.serial_, EarlierSerial),
                    entry);
    }
}

void World::Unindex(const std::string& tag, Entity& entity) {
    auto found = tagIndex_.find(tag);
    if (found == tagIndex_.end()) {
        return;
    }
    std::vector<Tagged>& list = found->second;
    // The entry is only emptied here; the list closes its gaps at the end of the frame, in one
    // pass however many of its entities went.
    for (auto at = std::lower_bound(list.begin(), list.end(), entity.serial_, EarlierSerial);
         at != list.end() && at->serial == entity.serial_; ++at) {
        if (at->entity == &entity) {
            at->entity = nullptr;
            if (std::find(gappedTags_.begin(), gappedTags_.end(), &list) == gappedTags_.end()) {
                gappedTags_.push_back(&list);
            }
            return;
        }
    }
}

void World::CloseTagGaps() {
    for (std::vector<Tagged>* list : gappedTags_) {
        std::erase_if(*list, [](const Tagged& t) { return t.entity == nullptr; });
    }
    gappedTags_.clear();
}

Entity* World::FindWithTag(const std::string& tag) const {
    auto found = tagIndex_.find(tag);
    if (found == tagIndex_.end()) {
        return nullptr;
    }
    for (const Tagged& t : found->second) {
        if (t.entity && !t.entity->destroyPending_ && t.entity->ActiveInScene()) {
            return t.entity;
        }
    }
    return nullptr;
}

std::vector<Entity*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<Entity*> all;
    auto found = tagIndex_.find(tag);
    if (found == tagIndex_.end()) {
        return all;
    }
    all.reserve(found->second.size());
    for (const Tagged& t : found->second) {
        if (t.entity && !t.entity->destroyPending_ && t.entity->ActiveInScene()) {
            all.push_back(t.entity);
        }
    }
    return all;
}

Entity* World::FindByName(const std::string& name) const {
    // FindLive's walk without a call through std::function for each entity: a replay's presses
    // look up a button by name many times a second.
    for (EntityId id : order_) {
        if (Entity* e = FindLiveScene(id); e && e->name == name) {
            return e;
        }
    }
    return nullptr;
}

// Scenes --------------------------------------------------------------------------------------

void World::LoadScene(const std::string& name) {
    pendingScene_ = name;
    hasPendingScene_ = true;
}

Outcome World::LoadSceneNow(const std::string& name) {
    const Result<SceneSource::SceneBuilder> build = source_.ReadScene(name);
    if (!build) {
        Log::Error(build.error().Message());
        return build.error();
    }
    for (EntityId id : std::vector<EntityId>(order_)) {
        Entity* e = Find(id);
        if (e && !e->template_ && e->parent_.Empty() && !e->kept_ && !e->destroyPending_) {
            MarkDestroyed(*e);
            destroyQueue_.push_back(id);
        }
    }
    FlushDestroys();
    previousSceneName_ = std::move(sceneName_);
    sceneName_ = name;
    (*build)(*this);
    // The source's scaffolding goes before anyone sees the scene.
    FlushDestroys();
    return Done{};
}

std::optional<std::string> World::TakePendingScene() {
    if (!hasPendingScene_) {
        return std::nullopt;
    }
    hasPendingScene_ = false;
    return pendingScene_;
}

void World::ReplaceScene() {
    hasPendingScene_ = false;
    LoadSceneNow(pendingScene_);
}

// Delayed calls and routines ------------------------------------------------------------------

void World::ScheduleCall(Behaviour& target, const std::string& method, float delay, MethodArg arg) {
    if (!ClassRegistry::Instance().FindMethod(target.TypeName(), method)) {
        Log::Warning(std::string("No method \"") + method + "\" on " + target.TypeName() +
                     " to call later");
        return;
    }
    const double due = time_.time + (delay > 0 ? delay : 0);
    calls_.push_back(
        {target.entityId(), target.serial(), method, std::move(arg), due, nextCallSequence_++});
}

void World::CancelCalls(const Behaviour& target, const std::string* method) {
    std::erase_if(calls_, [&](const DelayedCall& c) {
        return c.component == target.serial() && (!method || c.method == *method);
    });
}

bool World::HasCall(const Behaviour& target, const std::string& method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return c.component == target.serial() && c.method == method;
    });
}

void World::ScheduleRoutine(RoutineSlot slot) {
    switch (slot.routine.PendingWait()) {
    case WaitKind::Unscaled:
        slot.unscaled = true;
        slot.nextFrame = false;
        slot.due = time_.unscaledTime + slot.routine.PendingSeconds();
        break;
    case WaitKind::Scaled:
        slot.unscaled = false;
        slot.nextFrame = false;
        slot.due = time_.time + std::max(0.0f, slot.routine.PendingSeconds());
        break;
    case WaitKind::NextFrame:
    case WaitKind::None:
        slot.nextFrame = true;
        slot.frame = time_.frameCount;
        break;
    }
    routines_.push_back(std::move(slot));
}

void World::StartRoutine(Behaviour& owner, Routine routine) {
    if (owner.entity().destroyPending_) {
        return;
    }
    if (!routine.Resume()) {
        return;
    }
    ScheduleRoutine({owner.entityId(), owner.serial(), std::move(routine), 0, false, 0, false});
}

void World::StopRoutines(const Behaviour& owner) {
    // Routines may be running right now (one can stop its own owner's), so they are only
    // marked here and removed after the delayed-call phase.
    for (auto* list : {&routines_, &runningRoutines_}) {
        for (auto& r : *list) {
            if (r.component == owner.serial()) {
                r.component = 0;
            }
        }
    }
}

Behaviour* World::FindBehaviour(EntityId entity, uint64_t serial) const {
    Entity* e = Find(entity);
    if (!e || e->destroyPending_) {
        return nullptr;
    }
    Component* c = e->FindComponent(serial);
    return c ? c->AsBehaviour() : nullptr;
}

// The frame -----------------------------------------------------------------------------------

void World::DeliverApplicationPause(bool paused) {
    EachLiveBehaviour([paused](Behaviour& b) { b.ApplicationPause(paused); });
}

bool World::ServiceHoldsFrame(float realSeconds) {
    // Whether a service holds this frame is settled before the services see its input, so the
    // tap that closes an advert's card is still the card's and never reaches the game.
    bool held = false;
    for (FrameService::Slot slot : FrameService::kSlots) {
        const FrameService* service = FrameService::Installed(slot);
        held = held || (service && service->HoldsScreen());
    }
    if (held != heldByService_) {
        heldByService_ = held;
        AudioDevice& audio = systems_->audio();
        if (held) {
            volumeBeforeHold_ = audio.MasterVolume();
            audio.SetMasterVolume(0);
        } else {
            audio.SetMasterVolume(volumeBeforeHold_);
        }
        DeliverApplicationPause(held);
    }
    for (FrameService::Slot slot : FrameService::kSlots) {
        if (FrameService* service = FrameService::Installed(slot)) {
            service->Update(realSeconds, systems_->input());
        }
    }
    return held;
}

void World::Frame(float realDeltaTime) {
    // A stall is clamped so nothing teleports.
    const float real = std::clamp(realDeltaTime, 0.0f, time_.maximumDeltaTime);

    // 0. A service holding the screen (a full-screen advert) stands the game still beneath it,
    // as a phone app stands behind one: no clock moves, no behaviour runs, and the input is the
    // service's.
    // Sounds whose clips were still being made start as soon as they are.
    systems_->audio().Update();
    if (ServiceHoldsFrame(real)) {
        // What the fingers did on the service's screen is none of the game's next fixed steps.
        systems_->input().FixedStepsDone();
        return;
    }

    // 1. The backend fed the input before this call; going to the background and coming back
    // become the application pause hook, and presses reach the UI, before anything moves.
    if (const auto background = systems_->input().BackgroundChange()) {
        DeliverApplicationPause(*background);
    }
    // A service's dialog or screen over the scene takes the input while it is up.
    overlayTookInput_ = forcedOverlayInput_ ? *forcedOverlayInput_
                                            : ScreenOverlay::RouteInput(systems_->input(), real);
    if (!overlayTookInput_) {
        uiInput_->Route(*this);
    } else {
        // The overlay works its own buttons with the keys; nothing flies beneath it.
        systems_->input().SetFocusKeys(true);
    }

    // 2. Clocks: the scaled time drives every timer.
    const float scale = std::max(0.0f, time_.timeScale);
    time_.frameCount++;
    time_.unscaledDeltaTime = real;
    time_.unscaledTime += real;
    time_.deltaTime = real * scale;
    time_.time += time_.deltaTime;

    // 3. Fixed steps: physics sees whole steps only, so it is the same at any frame rate.
    accumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02;
    int steps = 0;
    while (accumulator_ + 1e-9 >= step && steps < kMaxFixedStepsPerFrame) {
        accumulator_ -= step;
        RunFixedStep();
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame && accumulator_ >= step) {
        accumulator_ = std::fmod(accumulator_, step);
    }
    // The touches the fixed ticks read hold what the frames without a step saw, until now.
    if (steps > 0) {
        systems_->input().FixedStepsDone();
    }

    // 4. First ticks, then ticks: behaviours see this frame's contacts and input.
    RunTicks();

    // 5. Delayed calls and routines, on the clocks just advanced.
    RunDelayed();

    // 6. Removals last, so everything above saw a stable set of entities.
    FlushDestroys();
    if (hasPendingScene_ && !holdSceneLoads_) {
        ReplaceScene();
    }
}

void World::AskAhead(size_t n, size_t count, void (Behaviour::*prefetch)(bool) const) const {
    // The owners lie scattered over memory: ask now for the head of an entity some steps on,
    // and for the first lines of the behaviour of one half as far (its head asked for
    // before), so they arrive while this one's behaviours run.
    // The slot that leads to the head is asked for twice as far ahead.
    if (n + 2 * kWalkAhead < count && n + 2 * kWalkAhead < behaviourOwners_.size()) {
        const uint32_t index = behaviourOwners_[n + 2 * kWalkAhead].index;
        if (index < slots_.size()) {
            __builtin_prefetch(&slots_[index]);
        }
    }
    if (n + kWalkAhead < count && n + kWalkAhead < behaviourOwners_.size()) {
        if (const Entity* ahead = Find(behaviourOwners_[n + kWalkAhead])) {
            __builtin_prefetch(ahead);
        }
    }
    if (n + kWalkAhead / 2 < count && n + kWalkAhead / 2 < behaviourOwners_.size()) {
        const Entity* next = Find(behaviourOwners_[n + kWalkAhead / 2]);
        if (next && next->firstBehaviour_) {
            const char* behaviour = reinterpret_cast<const char*>(next->firstBehaviour_);
            __builtin_prefetch(behaviour);
            __builtin_prefetch(behaviour + 64);
            __builtin_prefetch(behaviour + 128);
        }
    }
    // Nearer still, the behaviour has come and asks for what it reads beyond itself, and
    // one step nearer for what that names.
    if (prefetch) {
        const auto ask = [&](size_t ahead, bool near) {
            if (n + ahead < count && n + ahead < behaviourOwners_.size()) {
                if (const Entity* next = Find(behaviourOwners_[n + ahead]);
                    next && next->firstBehaviour_) {
                    (next->firstBehaviour_->*prefetch)(near);
                }
            }
        };
        ask(kWalkAhead / 4, false);
        ask(1, true);
    }
}

void World::EachLiveBehaviour(const std::function<void(Behaviour&)>& visit,
                              void (Behaviour::*prefetch)(bool) const) {
    // Behaviours created during the walk wait for the next one.
    const size_t count = behaviourOwners_.size();
    // A scene's few dozen owners stay in the cache from one walk to the next: asking ahead for
    // them would only cost instructions. A crowd's do not.
    const bool askAhead = count >= kAskAheadFrom;
    for (size_t n = 0; n < count; ++n) {
        if (askAhead) {
            AskAhead(n, count, prefetch);
        }
        Entity* e = Find(behaviourOwners_[n]);
        if (!e || e->destroyPending_ || !e->ActiveInScene()) {
            continue;
        }
        size_t from = 0;
        if (e->behaviours_ == 1) {
            // The common case: the one behaviour is at hand without the component list.
            Behaviour* b = e->firstBehaviour_;
            if (b->enabled && b->created_) {
                visit(*b);
            }
            if (e->behaviours_ == 1) {
                continue;
            }
            // It gave its entity another behaviour, which this walk reaches too.
            while (e->entries_[from].behaviour != b) {
                ++from;
            }
            ++from;
        }
        for (size_t i = from; i < e->entries_.size() && !e->destroyPending_; ++i) {
            Behaviour* b = e->entries_[i].behaviour;
            if (b && b->enabled && b->created_) {
                visit(*b);
            }
        }
    }
}

void World::RunFixedStep() {
    const float dt = time_.fixedDeltaTime;
    std::optional<FrameProfile::Timer> timer(std::in_place, profile_, FrameProfile::FixedTicks);
    EachLiveBehaviour(
        [this, dt](Behaviour& b) {
            // A behaviour's first tick comes before its first fixed tick too.
            if (!b.started_) {
                b.started_ = true;
                --awaitingFirstTick_;
                b.FirstTick();
            }
            b.FixedTick(dt);
        },
        &Behaviour::PrefetchFixedTick);

    std::vector<std::pair<EntityId, EntityId>> began;
    timer.emplace(profile_, FrameProfile::Physics);
    systems_->PhysicsStep(dt, began);
    timer.emplace(profile_, FrameProfile::Contacts);
    auto live = [this](EntityId id) {
        Entity* e = Find(id);
        return (e && !e->destroyPending_ && e->ActiveInScene()) ? e : nullptr;
    };
    auto tell = [](Entity& self, Entity& other) {
        for (size_t i = 0; i < self.entries_.size() && !self.destroyPending_; ++i) {
            if (Behaviour* b = self.entries_[i].behaviour; b && b->enabled && b->created_) {
                b->TriggerContact(other);
            }
        }
    };
    for (const auto& [a, b] : began) {
        Entity* first = live(a);
        Entity* second = live(b);
        if (!first || !second) {
            continue;
        }
        tell(*first, *second);
        first = live(a);
        second = live(b);
        if (first && second) {
            tell(*second, *first);
        }
    }
}

void World::RunTicks() {
    FrameProfile::Timer timer(profile_, FrameProfile::Ticks);
    const float dt = time_.deltaTime;
    // Most frames no behaviour waits for its first tick, and that walk is skipped.
    if (awaitingFirstTick_ > 0) {
        EachLiveBehaviour([this](Behaviour& b) {
            if (!b.started_) {
                b.started_ = true;
                --awaitingFirstTick_;
                b.FirstTick();
            }
        });
    }
    EachLiveBehaviour(
        [dt](Behaviour& b) {
            if (b.started_) {
                b.Tick(dt);
            }
        },
        &Behaviour::PrefetchTick);
}

void World::RunDelayed() {
    FrameProfile::Timer timer(profile_, FrameProfile::Delayed);
    // The service clients hand over their results here, on the main thread, like delayed calls.
    for (FrameService::Slot slot : FrameService::kSlots) {
        if (FrameService* service = FrameService::Installed(slot)) {
            service->Deliver();
        }
    }
    for (size_t i = 0; i < timedDestroys_.size();) {
        if (timedDestroys_[i].due <= time_.time) {
            EntityId id = timedDestroys_[i].entity;
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<ptrdiff_t>(i));
            if (Entity* e = Find(id)) {
                Destroy(*e);
            }
        } else {
            ++i;
        }
    }

    // Calls scheduled from here on wait for the next frame, so a call that schedules itself
    // with no delay cannot hold the frame forever.
    const uint64_t limit = nextCallSequence_;
    std::vector<DelayedCall> due;
    std::erase_if(calls_, [&](DelayedCall& c) {
        if (c.sequence < limit && c.due <= time_.time) {
            due.push_back(std::move(c));
            return true;
        }
        return false;
    });
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
    });
    for (const DelayedCall& call : due) {
        if (Behaviour* b = FindBehaviour(call.entity, call.component)) {
            if (const MethodFn* fn =
                    ClassRegistry::Instance().FindMethod(b->TypeName(), call.method)) {
                (*fn)(*b, call.arg);
            }
        }
    }

    std::vector<RoutineSlot>& running = runningRoutines_;
    running.clear();
    running.swap(routines_);
    for (RoutineSlot& slot : running) {
        Entity* e = Find(slot.entity);
        const bool owned = slot.component != 0 && FindBehaviour(slot.entity, slot.component);
        if (!owned) {
            continue; // dropped: its entity is gone or its owner stopped it
        }
        bool ready;
        if (slot.nextFrame) {
            ready = time_.frameCount > slot.frame;
        } else if (slot.unscaled) {
            ready = slot.due <= time_.unscaledTime;
        } else {
            ready = slot.due <= time_.time;
        }
        if (!ready || !e->ActiveInScene()) {
            routines_.push_back(std::move(slot));
            continue;
        }
        if (slot.routine.Resume() && slot.component != 0) {
            ScheduleRoutine(std::move(slot));
        }
    }
    running.clear();
}

} // namespace engine
