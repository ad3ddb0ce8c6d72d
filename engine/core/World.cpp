/*
 * Owns the objects, scenes and systems of a running game and drives its frame. An object is
 * created in a scene, where it is counted and indexed by name and tag, or as a template without
 * one. Activation wakes its components, and SetLive enters a behaviour's hooks in the per-phase
 * lists that Frame runs between input, physics, deferred calls, routines and rendering. Destroy
 * only queues its target; ProcessDestroys at the end of the frame, or DestroyImmediate at once,
 * switches it off, runs its last hooks and removes it from the indexes before freeing it.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace engine {

World* World::current_ = nullptr;

// Worlds nest: the new one becomes current and remembers the one before, which the destructor puts
// back. They should therefore be destroyed in the reverse order of their creation.
World::World() : previous_(current_), scheduler_(time_) {
    current_ = this;
    survivors_ = &CreateScene("DontDestroyOnLoad");
    activeScene_ = &CreateScene("Untitled");
}

World::~World() {
    // Objects go first, while the systems their components talk to still exist.
    for (auto& scene : scenes_) {
        std::vector<Object*> roots;
        roots.swap(scene->roots_);
        for (Object* o : roots) {
            DestroyNow(o);
        }
    }
    // What is left has no place in a scene's root list, such as templates. Roots are gathered
    // first because DestroyNow erases from objects_, which must not happen while it is being
    // walked.
    std::vector<Object*> rest;
    for (auto& [ptr, owned] : objects_) {
        if (ptr->transform().parent() == nullptr) {
            rest.push_back(ptr);
        }
    }
    for (Object* o : rest) {
        DestroyNow(o);
    }
    scheduler_.DestroyRoutines();
    systems_.clear();
    current_ = previous_;
}

World& World::Current() {
    assert(current_ && "no World exists");
    return *current_;
}

World* World::CurrentOrNull() {
    return current_;
}

// ---- objects ----

Object* World::NewObject(Scene* scene, std::string name, const std::string& tag) {
    auto owned = std::unique_ptr<Object>(new Object(*this, scene, std::move(name)));
    Object* o = owned.get();
    o->tag_ = tag;
    objects_.emplace(o, std::move(owned));
    if (scene) {
        ++objectCount_;
        IndexObject(o);
    }
    return o;
}

Object* World::CreateObject(std::string name, Transform* parent) {
    if (!parent && !activeScene_) {
        activeScene_ = &CreateScene("Untitled");
    }
    Scene* scene = parent ? parent->gameObject().scene() : activeScene_;
    Object* o = NewObject(scene, std::move(name));
    if (parent) {
        // Linked directly rather than through SetParent: a new object has no world pose to keep,
        // so its local pose simply counts relative to the parent.
        o->transform().parent_ = parent;
        parent->children_.push_back(&o->transform());
        o->transform().MarkDirty();
        o->RefreshActive(parent->gameObject().activeInHierarchy());
    } else {
        scene->roots_.push_back(o);
        o->RefreshActive(true);
    }
    return o;
}

Object* World::CreateTemplate(std::string name) {
    return NewObject(nullptr, std::move(name));
}

namespace {

// Redirects references while fields are copied: a target inside the cloned tree becomes its
// counterpart in the clone, while one outside it, or null, is kept. It refers to the caller's map,
// which must outlive it.
class MapCopyContext : public CopyContext {
public:
    explicit MapCopyContext(const std::unordered_map<const EngineObject*, EngineObject*>& map) : map_(map) {}
    EngineObject* Remap(EngineObject* target) const override {
        auto it = map_.find(target);
        return it == map_.end() ? target : it->second;
    }

private:
    const std::unordered_map<const EngineObject*, EngineObject*>& map_;
};

} // namespace

// Copies the tree's structure, poses and empty components, parents before children. Field values
// wait until the caller has the full map, because a component may refer to an object that is
// cloned after it. Anything already being destroyed is left out.
Object* World::CloneTree(const Object& src, Scene* scene,
                         std::unordered_map<const EngineObject*, EngineObject*>& map,
                         std::vector<std::pair<const Component*, Component*>>& pairs) {
    Object* dst = NewObject(scene, src.name(), src.tag_);
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    Transform& dt = dst->transform();
    const Transform& st = src.transform();
    dt.localPosition_ = st.localPosition_;
    dt.localRotation_ = st.localRotation_;
    dt.localScale_ = st.localScale_;
    map[&src] = dst;
    map[&st] = &dt;
    // Starts at 1 because the transform comes with the new object and its pose was copied above.
    for (size_t i = 1; i < src.components_.size(); ++i) {
        const Component* sc = src.components_[i].get();
        if (sc->destroying_ || sc->GetType().create == nullptr) {
            continue;
        }
        Component* dc = sc->GetType().create();
        dc->AttachTo(*dst);
        dst->components_.emplace_back(dc);
        ++dst->componentsVersion_;
        map[sc] = dc;
        pairs.emplace_back(sc, dc);
    }
    for (Transform* child : st.children_) {
        if (child->gameObject().destroying_) {
            continue;
        }
        Object* dc = CloneTree(child->gameObject(), scene, map, pairs);
        dc->transform().parent_ = &dt;
        dt.children_.push_back(&dc->transform());
    }
    return dst;
}

Object* World::Instantiate(const Object& original, Transform* parent) {
    if (!parent && !activeScene_) {
        activeScene_ = &CreateScene("Untitled");
    }
    Scene* scene = parent ? parent->gameObject().scene() : activeScene_;
    std::unordered_map<const EngineObject*, EngineObject*> map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    Object* root = CloneTree(original, scene, map, pairs);
    root->SetName(original.name() + "(Clone)");
    MapCopyContext ctx(map);
    for (auto& [src, dst] : pairs) {
        // Fields are filled in before RefreshActive below, so hooks run on activation find their
        // values and references ready.
        CopyFields(src->GetType(), *dst, *src, ctx);
        if (scene) {
            IndexComponent(dst);
        }
    }
    if (parent) {
        root->transform().parent_ = parent;
        parent->children_.push_back(&root->transform());
    } else if (scene) {
        scene->roots_.push_back(root);
    }
    root->transform().MarkDirty();
    root->RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
    return root;
}

Object* World::Instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                           Transform* parent) {
    // Placed before activation so that Awake sees the final pose.
    bool wasActive = original.activeSelf_;
    // The clone copies this cleared flag, so the inner Instantiate leaves it inactive. The
    // original gets its flag back at once, and SetActive then switches the clone on, if the
    // original was on, in its final place.
    const_cast<Object&>(original).activeSelf_ = false;
    Object* o = Instantiate(original, parent);
    const_cast<Object&>(original).activeSelf_ = wasActive;
    o->transform().SetPositionAndRotation(position, rotation);
    o->SetActive(wasActive);
    return o;
}

// Queues the target for the end of a frame, so it stays usable for the rest of this one. The delay
// is game time: at time 10 a delay of 2 falls due at 12, and a time scale of 0 holds it back.
// Without a delay the due time is minus infinity, which is due at any clock value.
void World::Destroy(EngineObject* target, float delay) {
    if (target == nullptr) {
        return;
    }
    double due = delay > 0 ? time_.time + delay : -std::numeric_limits<double>::infinity();
    destroyQueue_.push_back({due, Ref<EngineObject>(target)});
}

void World::DestroyImmediate(EngineObject* target) {
    if (auto* o = dynamic_cast<Object*>(target)) {
        DestroyNow(o);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyComponentNow(c);
    }
}

void World::DontDestroyOnLoad(Object* object) {
    if (object == nullptr || object->isTemplate()) {
        return;
    }
    if (object->transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: \"" + object->name() +
                     "\" has a parent");
        return;
    }
    if (object->scene_ == survivors_) {
        return;
    }
    auto& roots = object->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
    survivors_->roots_.push_back(object);
    std::vector<Object*> all{object};
    // The list grows while it is walked, so it goes by index; this reaches each descendant without
    // recursion.
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]->scene_ = survivors_;
        for (Transform* c : all[i]->transform().children()) {
            all.push_back(&c->gameObject());
        }
    }
}

namespace {

// Lists of objects by name or tag; each object knows its place, so removal swaps the last one in.
void AddToIndex(std::unordered_map<std::string, std::vector<Object*>>& index, const std::string& key,
                Object* o, size_t& slot) {
    auto& list = index[key];
    slot = list.size();
    list.push_back(o);
}

// Needs the key the object was filed under, so a renamed or retagged object has to be removed
// before the key changes. Removing a from [a, b, c] moves c into its place, giving [c, b]; the
// lists therefore do not keep creation order. An object that is not indexed has slot SIZE_MAX and
// is left alone.
void RemoveFromIndex(std::unordered_map<std::string, std::vector<Object*>>& index, const std::string& key,
                     size_t& slot, size_t Object::*slotMember) {
    auto it = index.find(key);
    if (slot == SIZE_MAX || it == index.end()) {
        return;
    }
    auto& list = it->second;
    Object* last = list.back();
    list[slot] = last;
    last->*slotMember = slot;
    list.pop_back();
    // Cleared last, because when the object is itself the last in the list, the line that updates
    // the moved object's slot writes to this same variable.
    slot = SIZE_MAX;
    if (list.empty()) {
        index.erase(it);
    }
}

} // namespace

void World::IndexObject(Object* o) {
    if (o->isTemplate()) {
        return;
    }
    AddToIndex(byName_, o->name_, o, o->nameSlot_);
    AddToIndex(byTag_, o->tag_, o, o->tagSlot_);
}

void World::UnindexObject(Object* o) {
    RemoveFromIndex(byName_, o->name_, o->nameSlot_, &Object::nameSlot_);
    RemoveFromIndex(byTag_, o->tag_, o->tagSlot_, &Object::tagSlot_);
}

// Files the component under its exact type only; lookups by a base type go through the derived
// types instead.
void World::IndexComponent(Component* c) {
    auto& list = byType_[&c->GetType()];
    c->typeSlot_ = list.size();
    list.push_back(c);
}

void World::UnindexComponent(Component* c) {
    // Components that were never indexed, such as those of a cloned template, have no place to
    // give up.
    if (c->typeSlot_ == SIZE_MAX) {
        return;
    }
    auto& list = byType_[&c->GetType()];
    Component* last = list.back();
    list[c->typeSlot_] = last;
    last->typeSlot_ = c->typeSlot_;
    list.pop_back();
    c->typeSlot_ = SIZE_MAX;
}

// ---- activation and hooks ----

void World::ActivateComponent(Component* c) {
    if (c->destroying_) {
        return;
    }
    if (!c->awoken_) {
        // Set before the call, so that an Awake which activates the object again does not run a
        // second time.
        c->awoken_ = true;
        if (c->GetType().hooks.awake) {
            c->GetType().hooks.awake(c);
        }
    }
    // Awake may have deactivated the object again.
    if (!c->gameObject().activeInHierarchy()) {
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_) {
        SetLive(b, true);
    }
}

// Switches a behaviour's hooks on or off. Asking for the state it already has does nothing, so
// OnEnable and OnDisable run once per change. The state and the hook lists are updated before
// either hook is called, so a hook that switches the behaviour back finds them consistent.
void World::SetLive(Behaviour* b, bool live) {
    if (b->live_ == live) {
        return;
    }
    b->live_ = live;
    const Hooks& h = b->GetType().hooks;
    if (live) {
        AddHook(update_, b, h.update);
        AddHook(fixedUpdate_, b, h.fixedUpdate);
        AddHook(lateUpdate_, b, h.lateUpdate);
        AddHook(onGUI_, b, h.onGUI);
        if (!b->started_) {
            if (h.start) {
                pendingStart_.emplace_back(b);
            } else {
                // Without a Start hook there is nothing to wait for; RunHooks skips behaviours
                // that have not started, so the flag must be set here.
                b->started_ = true;
            }
        }
        if (h.onEnable) {
            h.onEnable(b);
        }
    } else {
        RemoveHooks(b);
        if (h.onDisable) {
            h.onDisable(b);
        }
    }
}

void World::AddHook(HookList& list, Component* c, void (*fn)(Component*)) {
    if (fn == nullptr) {
        return;
    }
    auto* b = static_cast<Behaviour*>(c);
    // Remembers the entry's position, so RemoveHooks finds it without a search; RunHooks rewrites
    // it when it closes gaps.
    b->hookSlot_[list.slot] = static_cast<int32_t>(list.entries.size());
    list.entries.push_back({c, fn});
}

void World::RemoveHooks(Component* c) {
    auto* b = static_cast<Behaviour*>(c);
    for (HookList* list : {&update_, &fixedUpdate_, &lateUpdate_, &onGUI_}) {
        int32_t& slot = b->hookSlot_[list->slot];
        if (slot >= 0) {
            // Only blanked, not erased: a pass may be running over this list, and erasing would
            // shift entries under its index. RunHooks drops the blanks when its pass is done.
            list->entries[static_cast<size_t>(slot)].component = nullptr;
            ++list->removed;
            slot = -1;
        }
    }
}

void World::RunHooks(HookList& list) {
    // Entries added during the pass wait for the next one.
    size_t n = list.entries.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy, since the hook may enable other behaviours and make the vector reallocate.
        HookEntry e = list.entries[i];
        if (e.component == nullptr || !static_cast<Behaviour*>(e.component)->started_) {
            continue;
        }
        e.fn(e.component);
    }
    if (list.removed > 0) {
        size_t w = 0;
        for (size_t r = 0; r < list.entries.size(); ++r) {
            HookEntry e = list.entries[r];
            if (e.component == nullptr) {
                continue;
            }
            // Entries move down in order and their owners are told: in [a, blank, c], c goes from
            // slot 2 to slot 1.
            static_cast<Behaviour*>(e.component)->hookSlot_[list.slot] = static_cast<int32_t>(w);
            list.entries[w++] = e;
        }
        list.entries.resize(w);
        list.removed = 0;
    }
}

void World::RunPendingStarts() {
    // Start may enable more behaviours; they start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].Get();
        // A behaviour switched off and on again before its start is queued twice; started_ makes
        // the second entry do nothing.
        if (b == nullptr || b->started_ || !b->live_) {
            continue;
        }
        b->started_ = true;
        b->GetType().hooks.start(b);
    }
    // Behaviours disabled before their start stay pending.
    std::erase_if(pendingStart_, [](const Ref<Behaviour>& r) {
        Behaviour* b = r.Get();
        return b == nullptr || b->started_ || b->live_;
    });
}

// ---- destruction ----

void World::ProcessDestroys() {
    // Destroying runs OnDestroy, which may destroy more: repeat until nothing due is left.
    for (int round = 0; round < 64; ++round) {
        // Due targets are moved out of the queue first, because the hooks run below may add to it.
        std::vector<Ref<EngineObject>> due;
        std::erase_if(destroyQueue_, [&](const PendingDestroy& p) {
            if (p.due <= time_.time) {
                due.push_back(p.target);
                return true;
            }
            return false;
        });
        if (due.empty()) {
            return;
        }
        for (const Ref<EngineObject>& r : due) {
            // Destroying an earlier target may have taken this one along, as when an object and
            // its child are both due; its reference is then null.
            if (EngineObject* t = r.Get()) {
                DestroyImmediate(t);
            }
        }
    }
}

// Removes one component from an object that lives on. The flag is set first, so a hook that
// destroys the same component again returns at once. OnDisable comes before OnDestroy, and
// OnDestroy runs only if Awake did.
void World::DestroyComponentNow(Component* c) {
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("a Transform cannot be destroyed: destroy its object \"" + c->name() + "\" instead");
        return;
    }
    if (c->destroying_) {
        return;
    }
    c->destroying_ = true;
    ++c->object_->componentsVersion_;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        SetLive(b, false);
        scheduler_.StopRoutines(*b);
        scheduler_.CancelInvokes(*b, 0);
    }
    if (c->awoken_ && c->GetType().hooks.onDestroy) {
        c->GetType().hooks.onDestroy(c);
    }
    UnindexComponent(c);
    auto& list = c->object_->components_;
    // Searched for only now, since the hooks above may have added or removed components and
    // shifted its position.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        list.erase(it);
    }
}

void World::DetachFromScene(Object* o) {
    Transform& t = o->transform();
    if (t.parent_) {
        auto& siblings = t.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.parent_ = nullptr;
    } else if (o->scene_) {
        auto& roots = o->scene_->roots_;
        // Finding nothing is fine: UnloadScene and the destructor empty the root list before
        // destroying its objects.
        roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
    }
}

// Destroys an object with everything below it, in passes over the whole tree: mark, switch off,
// run OnDestroy, take out of the indexes, free. Because each pass finishes before the next begins,
// every OnDestroy still finds the other objects of the tree in memory, with their behaviours
// already switched off.
void World::DestroyNow(Object* root) {
    if (root == nullptr || root->destroying_) {
        return;
    }
    std::vector<Object*> all{root};
    for (size_t i = 0; i < all.size(); ++i) {
        // The whole tree is marked before any hook runs, so a hook that destroys one of these
        // objects again has no effect.
        all[i]->destroying_ = true;
        for (Transform* c : all[i]->transform().children()) {
            all.push_back(&c->gameObject());
        }
    }
    for (Object* o : all) {
        for (auto& c : o->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                SetLive(b, false);
                scheduler_.StopRoutines(*b);
                scheduler_.CancelInvokes(*b, 0);
            }
        }
        o->activeInHierarchy_ = false;
    }
    for (Object* o : all) {
        // By index: OnDestroy may add components to other objects, never to a dying one.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->destroying_ = true;
            ++o->componentsVersion_;
            if (c->awoken_ && c->GetType().hooks.onDestroy) {
                c->GetType().hooks.onDestroy(c);
            }
        }
    }
    for (Object* o : all) {
        for (auto& c : o->components_) {
            UnindexComponent(c.get());
        }
        UnindexObject(o);
        // Mirrors NewObject, which counts only objects created in a scene.
        if (o->scene_) {
            --objectCount_;
        }
    }
    // Only the root has to be unlinked from something that stays; the links below it go with the
    // tree.
    DetachFromScene(root);
    // Children first, so that no transform outlives its parent's list of it.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        objects_.erase(*it);
    }
}

// ---- lookups ----

namespace {

// Tries the exact type first, then each derived type depth first, so a search for a base class
// also finds its subclasses. Within a type, the order is that of the index, which removals change.
Component* FirstActive(const std::unordered_map<const TypeInfo*, std::vector<Component*>>& byType,
                       const TypeInfo& type) {
    auto it = byType.find(&type);
    if (it != byType.end()) {
        for (Component* c : it->second) {
            if (c->gameObject().activeInHierarchy() && !c->destroying()) {
                return c;
            }
        }
    }
    for (const TypeInfo* d : type.derived) {
        if (Component* c = FirstActive(byType, *d)) {
            return c;
        }
    }
    return nullptr;
}

void AllActive(const std::unordered_map<const TypeInfo*, std::vector<Component*>>& byType,
               const TypeInfo& type, std::vector<Component*>& out) {
    auto it = byType.find(&type);
    if (it != byType.end()) {
        for (Component* c : it->second) {
            if (c->gameObject().activeInHierarchy() && !c->destroying()) {
                out.push_back(c);
            }
        }
    }
    for (const TypeInfo* d : type.derived) {
        AllActive(byType, *d, out);
    }
}

} // namespace

Component* World::FindObjectOfType(const TypeInfo& type) const {
    return FirstActive(byType_, type);
}

std::vector<Component*> World::FindObjectsOfType(const TypeInfo& type) const {
    std::vector<Component*> out;
    AllActive(byType_, type, out);
    return out;
}

// A plain name matches an active object at any depth, while a path starts at a root: "A/B" is the
// child B of a root A. A leading slash is dropped, so "/A/B" means the same, and "/A" is again a
// plain name.
Object* World::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        auto it = byName_.find(std::string(nameOrPath));
        if (it != byName_.end()) {
            for (Object* o : it->second) {
                if (o->activeInHierarchy()) {
                    return o;
                }
            }
        }
        return nullptr;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    if (rootName.empty()) {
        return Find(nameOrPath.substr(1));
    }
    auto it = byName_.find(std::string(rootName));
    if (it == byName_.end()) {
        return nullptr;
    }
    // Several roots may share the name, so each is tried until one has an active object at the
    // rest of the path. The root itself is not checked, as an object active in the hierarchy
    // implies active parents.
    for (Object* o : it->second) {
        if (o->transform().parent() == nullptr) {
            Transform* t = o->transform().Find(nameOrPath.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

Object* World::FindIncludingInactive(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() || it->second.empty() ? nullptr : it->second.front();
}

Object* World::FindWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it != byTag_.end()) {
        for (Object* o : it->second) {
            if (o->activeInHierarchy()) {
                return o;
            }
        }
    }
    return nullptr;
}

std::vector<Object*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = byTag_.find(std::string(tag));
    if (it != byTag_.end()) {
        for (Object* o : it->second) {
            if (o->activeInHierarchy()) {
                out.push_back(o);
            }
        }
    }
    return out;
}

// ---- scenes ----

Scene& World::CreateScene(std::string name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    // Scenes are held by pointer, so this reference stays valid when the list grows.
    return *scenes_.back();
}

void World::UnloadScene(Scene& scene) {
    if (&scene == survivors_) {
        Log::Error("the scene of objects kept across loads cannot be unloaded");
        return;
    }
    // Taken out first, so that each destruction need not search the list for itself.
    std::vector<Object*> roots;
    roots.swap(scene.roots_);
    for (Object* o : roots) {
        DestroyNow(o);
    }
    // The first other scene takes over, but never the one for kept objects. With none left the
    // active scene is null, and the next object created without a parent makes a new one.
    if (activeScene_ == &scene) {
        activeScene_ = nullptr;
        for (auto& s : scenes_) {
            if (s.get() != &scene && s.get() != survivors_) {
                activeScene_ = s.get();
                break;
            }
        }
    }
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
}

// ---- systems and the frame ----

void World::AddSystem(std::unique_ptr<System> system, std::type_index type) {
    // The index points at the system itself, which stays put when the sort below moves the owning
    // pointers. The sort is stable, so systems of equal order run in the order they were added.
    systemIndex_[type] = system.get();
    systems_.push_back(std::move(system));
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void World::Frame(float unscaledDt) {
    if (frameFeed_) {
        // A copy: the feed may remove itself while it runs.
        std::function<float(float)> feed = frameFeed_;
        unscaledDt = feed(unscaledDt);
    }
    unscaledDt = std::max(0.0f, unscaledDt);
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDt;
    time_.unscaledTime += unscaledDt;
    time_.realtimeSinceStartup += unscaledDt;
    // The cap applies to scaled time only: after a 1 s stall at time scale 1, with the default cap
    // of 1/3 s, game time moves on 0.333 s while the unscaled clocks gain the full second.
    float scaled = std::min(unscaledDt, time_.maximumDeltaTime) * time_.timeScale;
    double frameStart = time_.time;

    // Systems are walked over a copy: a hook may create a system.
    auto eachSystem = [this](auto&& fn) {
        // Systems created during the walk join at the next one.
        std::vector<System*> list;
        for (auto& s : systems_) {
            list.push_back(s.get());
        }
        for (System* s : list) {
            fn(*s);
        }
    };

    input_.Refresh(unscaledDt);
    eachSystem([this](System& s) { s.OnInputRefresh(*this); });

    RunPendingStarts();
    fixedAccumulator_ += scaled;
    float step = time_.fixedDeltaTime;
    // Runs as many whole steps as have built up and carries the rest over: 0.05 s with steps of
    // 0.02 gives two steps and leaves 0.01. The small tolerance accepts a sum that rounding left
    // just short of a step, and a step of 0 runs none instead of looping forever.
    while (step > 0 && fixedAccumulator_ >= step * (1 - 1e-6)) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        // Inside a step, time and deltaTime are those of the simulation; both are set to the
        // frame's own values after the loop.
        time_.time = time_.fixedTime;
        time_.deltaTime = step;
        time_.inFixedTimeStep = true;
        // Again before each step, so behaviours enabled by the previous step start before this
        // one's FixedUpdate.
        RunPendingStarts();
        RunHooks(fixedUpdate_);
        eachSystem([this, step](System& s) { s.OnFixedStep(*this, step); });
        scheduler_.ResumeRoutines(WaitKind::FixedUpdate);
        time_.inFixedTimeStep = false;
    }
    time_.time = frameStart + scaled;
    time_.deltaTime = scaled;

    RunPendingStarts();
    RunHooks(update_);
    // Deferred calls come before the routines, so a routine resumed in this phase sees what they
    // changed, and LateUpdate sees the results of both.
    scheduler_.RunInvokes();
    scheduler_.ResumeRoutines(WaitKind::NextFrame);
    RunHooks(lateUpdate_);
    eachSystem([this](System& s) { s.OnAfterLateUpdate(*this); });
    eachSystem([this](System& s) { s.OnRender(*this); });
    RunHooks(onGUI_);
    scheduler_.ResumeRoutines(WaitKind::EndOfFrame);
    eachSystem([this](System& s) { s.OnEndOfFrame(*this); });
    // Last, so objects destroyed during the frame are still there for its rendering and its
    // end-of-frame routines.
    ProcessDestroys();
}

// ---- static facades ----

float Time::deltaTime() {
    return World::Current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::Current().time().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return World::Current().time().fixedDeltaTime;
}
float Time::timeScale() {
    return World::Current().time().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so game time can stop but not run backwards.
    World::Current().time().timeScale = std::max(0.0f, scale);
}
float Time::time() {
    // The clock is kept as a double and narrowed only here. Past 65536 s, about 18 hours,
    // neighbouring floats are 1/128 s apart, so long-running code should compare the double in
    // TimeState.
    return static_cast<float>(World::Current().time().time);
}
float Time::unscaledTime() {
    return static_cast<float>(World::Current().time().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(World::Current().time().realtimeSinceStartup);
}
int Time::frameCount() {
    return World::Current().time().frameCount;
}
int Time::targetFrameRate() {
    return World::Current().time().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    World::Current().time().targetFrameRate = fps;
}

} // namespace engine
