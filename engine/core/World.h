#pragma once
// The world: every live object, the scenes, the clock and the frame loop.
//
// One frame, in order: input refresh; physics steps at the fixed step (each: Start of new behaviours,
// FixedUpdate, the physics system, routines waiting for the step); Start of new behaviours; Update; due
// deferred calls and routines; LateUpdate; systems after LateUpdate; the render pass and OnGUI; end-of-frame
// routines; systems at end of frame; destruction of everything destroyed during the frame. Deferred calls and
// routines are kept by the world's Scheduler (Scheduler.h).

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in (the most recently created one that is still alive).
    static World& Current();
    static World* CurrentOrNull();

    // Objects.
    // A new active object at the root of the active scene, or under parent.
    Object* CreateObject(std::string name, Transform* parent = nullptr);
    // A template object kept outside every scene: never active, never updated, found by no lookup.
    Object* CreateTemplate(std::string name);
    // Deep copy of an object tree (a template or a live object, active or not). References inside the copied
    // tree are re-pointed to the copies. A copied root is named name + "(Clone)" and placed under parent (or
    // at the root of the active scene).
    Object* Instantiate(const Object& original, Transform* parent = nullptr);
    Object* Instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
    // Destroys an object (with its children) or a component at the end of the frame, or after delay seconds
    // of game time.
    void Destroy(EngineObject* target, float delay = 0);
    // Destroys at once. For loaders and teardown; game code uses Destroy.
    void DestroyImmediate(EngineObject* target);
    // Keeps a root object (and its children) alive across scene loads.
    void DontDestroyOnLoad(Object* object);

    // Lookups.
    // The first component of the type (or a subtype) on an active object, in creation order.
    Component* FindObjectOfType(const TypeInfo& type) const;
    template <class T>
    T* FindObjectOfType() const {
        return static_cast<T*>(FindObjectOfType(T::StaticType()));
    }
    std::vector<Component*> FindObjectsOfType(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : FindObjectsOfType(T::StaticType())) {
            out.push_back(static_cast<T*>(c));
        }
        return out;
    }
    // An active object by name, or by a path of names from a root ("Menu/Panel/Button").
    Object* Find(std::string_view nameOrPath) const;
    // Any object by name, active or not (templates excluded).
    Object* FindIncludingInactive(std::string_view name) const;
    // The first active object with the tag.
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;

    // Scenes.
    Scene& CreateScene(std::string name, int buildIndex = -1);
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
    // Destroys every object of the scene and removes it.
    void UnloadScene(Scene& scene);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    // The scene that holds objects kept across loads.
    Scene& survivorsScene() { return *survivors_; }

    // The frame loop.
    // Runs one frame that lasted unscaledDt seconds of wall-clock time.
    void Frame(float unscaledDt);
    // Called at the start of every frame with the loop's frame length, s; returns the length to run instead
    // (a replay runs its recorded frames). An empty function removes it; the feed may remove itself.
    void SetFrameFeed(std::function<float(float)> feed) { frameFeed_ = std::move(feed); }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    InputState& input() { return input_; }
    Random& random() { return Random::Global(); }

    // Systems, created on first use and kept for the world's life.
    template <class T>
    T& GetSystem() {
        auto it = systemIndex_.find(typeid(T));
        if (it != systemIndex_.end()) {
            return *static_cast<T*>(it->second);
        }
        auto owned = std::make_unique<T>(*this);
        T* raw = owned.get();
        AddSystem(std::move(owned), typeid(T));
        return *raw;
    }
    template <class T>
    T* FindSystem() const {
        auto it = systemIndex_.find(typeid(T));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Per-world state of any default-constructible type, made on first use and kept for the world's life, so
    // that every new world starts from defaults (game state, listener lists).
    template <class T>
    T& Context() {
        auto it = contexts_.find(typeid(T));
        if (it == contexts_.end()) {
            it = contexts_.emplace(typeid(T), std::make_shared<T>()).first;
        }
        return *static_cast<T*>(it->second.get());
    }

    // Deferred calls by method name (Behaviour::Invoke and friends use these); see Scheduler.
    // Calls method on owner after delay seconds of game time, then every rate seconds when rate > 0.
    void ScheduleInvoke(Behaviour& owner, const MethodInfo& method, float delay, float rate) {
        scheduler_.ScheduleInvoke(owner, method, delay, rate);
    }
    // Cancels owner's pending calls of the method (interned name id; 0 for all).
    void CancelInvokes(const Behaviour& owner, uint32_t method) { scheduler_.CancelInvokes(owner, method); }
    // Whether owner has a pending call of the method (interned name id; 0 for any).
    bool HasInvokes(const Behaviour& owner, uint32_t method) const {
        return scheduler_.HasInvokes(owner, method);
    }

    // Routines (Behaviour::StartCoroutine and friends use these); see Scheduler.
    // Runs the routine up to its first wait, then resumes it as its waits end.
    RoutineHandle StartRoutine(Behaviour& owner, Routine::Handle h) {
        return scheduler_.StartRoutine(owner, h);
    }
    // Stops one routine; nothing for an ended or unknown one.
    void StopRoutine(RoutineHandle handle) { scheduler_.StopRoutine(handle); }
    // Stops every routine owner started.
    void StopRoutines(const Behaviour& owner) { scheduler_.StopRoutines(owner); }
    // Number of routines that have not ended.
    size_t routineCount() const { return scheduler_.routineCount(); }

    // Number of live objects in scenes (templates excluded).
    size_t objectCount() const { return objectCount_; }

private:
    friend class Object;
    friend class Behaviour;
    friend class Transform;

    struct HookEntry {
        Component* component;
        void (*fn)(Component*);
    };
    struct HookList {
        int slot; // which of a behaviour's hookSlot_ entries this list uses
        std::vector<HookEntry> entries;
        size_t removed = 0; // entries nulled since the last compaction
    };
    struct PendingDestroy {
        double due;
        Ref<EngineObject> target;
    };

    Object* NewObject(Scene* scene, std::string name, const std::string& tag = "Untagged");
    void AddSystem(std::unique_ptr<System> system, std::type_index type);
    // Name and tag indexes of scene objects.
    void IndexObject(Object* o);
    void UnindexObject(Object* o);
    void IndexComponent(Component* c);
    void UnindexComponent(Component* c);
    // Awake, OnEnable and hook lists for components that became live or stopped being live.
    void ActivateComponent(Component* c);
    void SetLive(Behaviour* b, bool live);
    void ActivateTree(Object* root);
    void RemoveHooks(Component* c);
    void AddHook(HookList& list, Component* c, void (*fn)(Component*));
    void RunHooks(HookList& list);
    void RunPendingStarts();
    void ProcessDestroys();
    void DestroyNow(Object* o);
    void DestroyComponentNow(Component* c);
    void DetachFromScene(Object* o);
    Object* CloneTree(const Object& src, Scene* scene,
                      std::unordered_map<const EngineObject*, EngineObject*>& map,
                      std::vector<std::pair<const Component*, Component*>>& pairs);

    static World* current_;
    World* previous_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* survivors_ = nullptr;
    std::vector<std::unique_ptr<Object>> templates_;
    std::unordered_map<Object*, std::unique_ptr<Object>> objects_;
    size_t objectCount_ = 0;
    std::unordered_map<std::string, std::vector<Object*>> byName_;
    std::unordered_map<std::string, std::vector<Object*>> byTag_;
    std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;

    HookList update_{0, {}, 0}, fixedUpdate_{1, {}, 0}, lateUpdate_{2, {}, 0}, onGUI_{3, {}, 0};
    std::vector<Ref<Behaviour>> pendingStart_;

    std::vector<PendingDestroy> destroyQueue_;

    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemIndex_;

    TimeState time_;
    double fixedAccumulator_ = 0;
    InputState input_;
    std::function<float(float)> frameFeed_;
    Scheduler scheduler_; // deferred calls and routines, on time_

    std::unordered_map<std::type_index, std::shared_ptr<void>> contexts_;
};

} // namespace engine
