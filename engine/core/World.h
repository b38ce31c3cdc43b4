#pragma once
// The game world: every entity of the loaded scene, the templates, the clocks, the pending
// delayed calls and routines, and the frame that runs them. One world exists at a time (the
// handles find it through World::CurrentOrNull()); it outlives scene loads, and entities marked as
// kept survive them.
//
// The frame, in order (see Frame):
//   0. while a service client holds the screen (FrameService), the frame ends here: the game
//      stands still and silent beneath it, and hears of the app pause and the resume
//   1. the backend has polled input before the frame; going to the background (focus lost,
//      minimised, hidden) or coming back delivers ApplicationPause
//   2. the clocks advance by the clamped real frame time times the time scale
//   3. fixed steps while the accumulator holds a whole step: fixed ticks, one physics step,
//      then the trigger contacts that began in it, to both entities
//   4. first ticks of behaviours created since, then every tick, in creation order
//   5. due delayed calls, then due routines
//   6. deferred destroys, then a requested scene load
// Drawing is the renderer's, after the frame.

#include "engine/base/Result.h"
#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityId.h"
#include "engine/core/EntityRef.h"
#include "engine/core/MethodArg.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Entity;
class SceneSource;
class UiInput;
class FrameProfile;
class WorldSystems;

class World {
public:
    // Scenes and templates come from `source` (SceneLoader::Files() for the game's files), which
    // outlives the world.
    explicit World(SceneSource& source);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that handles read; set while a world exists, null otherwise.
    static World* CurrentOrNull();
    // Whether this world gave out the serial (to an entity or a component), not an earlier one.
    bool MadeHere(uint64_t serial) const { return serial >= firstSerial_ && serial < nextSerial_; }

    // Entities --------------------------------------------------------------------------------
    // A new, empty, active entity at the origin; it is created (hooks run) at once if its
    // parent is active in the scene or it has none.
    Entity& CreateEntity(const std::string& name, Entity* parent = nullptr);
    Entity* Find(EntityId id) const;
    // Asks for the head of the entity of that id (if it exists) ahead of a visit.
    void Prefetch(EntityId id) const {
        if (id.index < slots_.size()) {
            __builtin_prefetch(slots_[id.index].entity.get());
        }
    }
    // Destroys the entity and its children at the end of this frame (or after `delay` seconds
    // of game time). From this call on it takes part in no contact and its delayed calls and
    // routines are dropped.
    void Destroy(Entity& entity, float delay = 0);
    // The entity survives scene loads. Only roots can be kept; a child's root is kept instead.
    void KeepAcrossScenes(Entity& entity);

    // Copies a template with its components and field values; references inside the template
    // point to the copy's own counterparts, references outside stay. nullptr when there is no
    // such template (logged).
    Entity* Spawn(const TemplateRef& templ, Vec3 position, float rotation = 0,
                  Entity* parent = nullptr);
    // Copies any entity tree the same way (templates and live entities alike).
    Entity* Clone(const Entity& original, Entity* parent = nullptr);
    // The template's root, loaded from the scene source on first use.
    Entity* FindTemplate(const std::string& name);
    // Registers an entity tree built in code as a template under a name (tests, tools).
    Entity& CreateTemplate(const std::string& name);

    // Lookups among the entities active in the scene, in creation order. Each stops at the
    // first match; tags are looked up in an index kept exact across spawns, destroys, activity
    // and tag changes, so what a behaviour finds is what the scene holds at that moment.
    template <class T> T* FindByType() const {
        return static_cast<T*>(
            FindActiveComponent([](Component* c) -> void* { return ComponentCast<T>(c); }));
    }
    template <class T> std::vector<T*> FindAllByType() const {
        std::vector<T*> found;
        ForEachActiveComponent([&found](Component* c) {
            if (auto* typed = ComponentCast<T>(c)) {
                found.push_back(typed);
            }
        });
        return found;
    }
    Entity* FindWithTag(const std::string& tag) const;
    std::vector<Entity*> FindAllWithTag(const std::string& tag) const;
    // Any live entity (active or not) by name; the first in creation order.
    Entity* FindByName(const std::string& name) const;
    // Calls `visit` for every live scene entity (not templates) in creation order.
    void ForEachLive(const std::function<void(Entity&)>& visit) const;
    // The first live scene entity (active or not) in creation order that `match` accepts.
    Entity* FindLive(const std::function<bool(const Entity&)>& match) const;
    // What FindByType and FindAllByType look through, so this header needs no Entity: the
    // first component of a live entity active in the scene that `cast` takes (as its result),
    // and every component of those entities, in order.
    void* FindActiveComponent(void* (*cast)(Component*)) const;
    void ForEachActiveComponent(const std::function<void(Component*)>& visit) const;
    size_t LiveCount() const;

    // Scenes ----------------------------------------------------------------------------------
    // Loads the scene at the end of this frame, replacing every entity not kept.
    void LoadScene(const std::string& name);
    // Loads at once (start-up, tests). An error, also logged, when the file is missing or
    // broken; the current entities stay then.
    Outcome LoadSceneNow(const std::string& name);
    const std::string& SceneName() const { return sceneName_; }
    // The scene this world showed before the current one; empty for its first.
    const std::string& PreviousSceneName() const { return previousSceneName_; }
    // While held, a scene asked for with LoadScene waits for TakePendingScene instead of loading
    // at the end of the frame, so the launcher can end a recorded run on the frame before.
    void HoldSceneLoads(bool hold) { holdSceneLoads_ = hold; }
    // The scene asked for and not yet loaded (it is no longer pending), or nothing.
    std::optional<std::string> TakePendingScene();

    // Time ------------------------------------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }

    // The frame -------------------------------------------------------------------------------
    void Frame(float realDeltaTime);
    // Tells every live behaviour that the app lost (true) or regained (false) the focus.
    void DeliverApplicationPause(bool paused);
    // Whether a service (a full-screen advert) held the screen this frame.
    bool HeldByService() const { return heldByService_; }
    // Whether a service's screen over the scene took this frame's input (then the UI got none).
    bool OverlayTookInput() const { return overlayTookInput_; }
    // Plays a recorded run: whether a service's screen takes each frame's input is the
    // recording's, not asked of the screens (nothing: asked, as in play).
    void ForceOverlayInput(std::optional<bool> took) { forcedOverlayInput_ = took; }
    // Ending the app: the launcher stops after this frame.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Times the frame's phases into the profile from now on (nullptr stops it).
    void SetProfile(FrameProfile* profile) { profile_ = profile; }

    // The engine's services for components: physics, input, audio, clients.
    WorldSystems& systems() { return *systems_; }
    // The UI's pointer, focus and typing router (the renderer draws its focus ring).
    const UiInput& uiInput() const { return *uiInput_; }
    // Counts the changes to what the UI's drawing order is made of (which entities hold UI
    // elements, their activity, parents and destroys), so the order is worked out again only
    // after one.
    uint64_t UiTreeVersion() const { return uiTreeVersion_; }

    // Delayed calls and routines (behaviours call these through their own methods).
    void ScheduleCall(Behaviour& target, const std::string& method, float delay, MethodArg arg);
    void CancelCalls(const Behaviour& target, const std::string* method);
    bool HasCall(const Behaviour& target, const std::string& method) const;
    void StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutines(const Behaviour& owner);

    // Sets a scene's fixed step length and similar settings read from scene data.
    void SetFixedDeltaTime(float seconds) { time_.fixedDeltaTime = seconds; }

    // Internal: the entity tree changed activity; attaches components and runs Created hooks.
    void Activate(Entity& entity);
    void ActivityChanged(Entity& entity, bool active);
    // Internal: the entity's tag changed from `before`; the tag index follows.
    void Retag(Entity& entity, const std::string& before);

    // An entry of the tag index: an entity by its serial, or a gap (null) where one left.
    struct Tagged {
        uint64_t serial;
        Entity* entity;
    };
    // Internal: something the UI's drawing order depends on changed.
    void UiTreeChanged() { ++uiTreeVersion_; }
    // Internal: something a FindByType answer may depend on changed on the entity with this
    // serial: a component added, its activity in the scene, a destroy begun. Only an entity made
    // no later than the ones found so far can change what is found first.
    void LookupsChanged(uint64_t serial) {
        if (serial <= lookupHorizon_) {
            ++lookupVersion_;
            lookupHorizon_ = 0;
        }
    }

private:
    friend class Entity;

    // The entity of that id while it is a live scene entity: no template, no destroy pending.
    Entity* FindLiveScene(EntityId id) const;

    // Starts a frame: the services get its clamped real seconds and its input, and while one of
    // them holds the screen (a full-screen advert) the game gets nothing. True while held.
    bool ServiceHoldsFrame(float realSeconds);

    struct Slot {
        std::unique_ptr<Entity> entity;
        uint32_t generation = 1;
    };
    struct DelayedCall {
        EntityId entity;
        uint64_t component;
        std::string method;
        MethodArg arg;
        double due;
        uint64_t sequence;
    };
    struct RoutineSlot {
        EntityId entity;
        uint64_t component;
        Routine routine;
        double due; // on the clock its wait names
        bool unscaled;
        uint64_t frame; // for next-frame waits: runs when frameCount > frame
        bool nextFrame;
    };
    struct TimedDestroy {
        EntityId entity;
        double due;
    };

    Entity& NewEntity(const std::string& name, Entity* parent, bool isTemplate);
    void AttachTree(Entity& entity);
    void MarkDestroyed(Entity& entity);
    void FlushDestroys();
    void DestroyNow(Entity& entity);
    void Unindex(const std::string& tag, Entity& entity);
    void CloseTagGaps();
    void ReplaceScene();
    void RunFixedStep();
    void RunTicks();
    // Calls `visit` for every enabled, created behaviour of the entities active in the scene, in
    // creation order; `prefetch` (if any) asks a few behaviours ahead for what the visit reads.
    void EachLiveBehaviour(const std::function<void(Behaviour&)>& visit,
                           void (Behaviour::*prefetch)(bool) const = nullptr);
    // Asks for what the walk reads some owners after the `n`th of `count`.
    void AskAhead(size_t n, size_t count, void (Behaviour::*prefetch)(bool) const) const;
    void RunDelayed();
    void ScheduleRoutine(RoutineSlot slot);
    Behaviour* FindBehaviour(EntityId entity, uint64_t serial) const;
    void CopyTree(const Entity& original, Entity* parent, std::map<uint64_t, EntityId>& entities,
                  std::map<uint64_t, Component*>& components, Entity*& root);

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    // By slot: emptied since the lists below were last cleared of the entities gone.
    std::vector<bool> emptied_;
    std::vector<EntityId> order_;           // live entities (templates included) in creation order
    std::vector<EntityId> behaviourOwners_; // entities with behaviours, creation order
    std::vector<EntityId> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<DelayedCall> calls_;
    std::vector<RoutineSlot> routines_;
    std::vector<RoutineSlot> runningRoutines_; // the ones the delayed-call phase is resuming
    std::map<std::string, EntityId> templates_;
    SceneSource& source_;
    // Live scene entities by tag, each list in creation order (ascending serial). Entities
    // waiting for their destroy stay listed until it happens; lookups pass over them, and over
    // the gaps the destroyed ones leave until the end of the frame.
    std::unordered_map<std::string, std::vector<Tagged>> tagIndex_;
    std::vector<std::vector<Tagged>*> gappedTags_; // the lists with gaps
    std::unique_ptr<WorldSystems> systems_;
    // FindActiveComponent's answers by the cast asked with, each good while nothing it depends
    // on changed since (the main camera is asked for several times a frame).
    struct FoundComponent {
        void* (*cast)(Component*);
        uint64_t version;
        void* found;
    };
    mutable std::vector<FoundComponent> foundComponents_;
    uint64_t lookupVersion_ = 1;
    // The latest serial of an entity the answers kept stand on (all, after an answer of none).
    mutable uint64_t lookupHorizon_ = 0;
    FrameProfile* profile_ = nullptr;
    std::unique_ptr<UiInput> uiInput_; // behind a pointer, so this header needs no UI input
    Time time_;
    double accumulator_ = 0;
    bool heldByService_ = false;
    float volumeBeforeHold_ = 1;
    uint64_t firstSerial_ = 1;
    uint64_t nextSerial_ = 1;
    uint64_t uiTreeVersion_ = 1;
    // Behaviours created and not yet given their first tick (nor destroyed).
    size_t awaitingFirstTick_ = 0;
    uint64_t nextCallSequence_ = 1;
    std::string sceneName_;
    std::string previousSceneName_;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    bool holdSceneLoads_ = false;
    bool overlayTookInput_ = false;
    std::optional<bool> forcedOverlayInput_;
    bool quitRequested_ = false;
    bool orderDirty_ = false;
};

} // namespace engine
