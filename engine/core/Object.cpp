/*
 * Keeps an object's components, its entries in the world's name and tag indexes, and its active
 * state in step as they change. Activity flows down the transform tree through RefreshActive,
 * which activates components or stops behaviours when an object's effective state flips. Lookups
 * and broadcasts go through an object's own components in order, then follow the transforms to
 * children or parents.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Object::Object(World& world, Scene* scene, std::string name)
    : world_(&world), scene_(scene), name_(std::move(name)) {
    // The transform is made here because AddComponent refuses the type. It takes slot 0, and
    // transform_ is a plain pointer to what components_ owns.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->AttachTo(*this);
    components_.push_back(std::move(t));
}

void Object::SetName(std::string name) {
    // Unindexed before the change, because the world lists objects by name and the entry has to be
    // found under the old one.
    world_->UnindexObject(this);
    name_ = std::move(name);
    world_->IndexObject(this);
}

void Object::SetTag(std::string tag) {
    world_->UnindexObject(this);
    tag_ = std::move(tag);
    world_->IndexObject(this);
}

void Object::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer " + std::to_string(layer) + " of \"" + name_ + "\" is outside 0 to 31");
        return;
    }
    if (layer_ == layer) {
        return;
    }
    layer_ = layer;
    if (TransformWatcher* w = transform().watcher()) {
        w->OnObjectChanged(transform());
    }
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    Transform* p = transform_->parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void Object::RefreshActive(bool parentActive) {
    // A template or an object being destroyed stays inactive whatever its own flag says. With
    // activeSelf_ true under an inactive parent, the result is false too.
    bool now = !isTemplate() && !destroying_ && activeSelf_ && parentActive;
    if (now == activeInHierarchy_) {
        // Children may still differ (a child re-parented under an inactive object), so walk on only if
        // needed.
        for (Transform* c : transform_->children()) {
            // For example, this object is inactive and an active child was moved under it: true
            // differs from (false && true), so the child is refreshed and turns off.
            if (c->gameObject().activeInHierarchy_ != (now && c->gameObject().activeSelf_)) {
                c->gameObject().RefreshActive(now);
            }
        }
        return;
    }
    // Stored before activation starts, so code run from there reads the new state, and an
    // AddComponent made there activates its component.
    activeInHierarchy_ = now;
    if (TransformWatcher* watcher = transform_->watcher()) {
        watcher->OnObjectChanged(*transform_);
    }
    if (now) {
        // Awake and OnEnable run per component in order, then the children.
        for (size_t i = 0; i < components_.size(); ++i) {
            world_->ActivateComponent(components_[i].get());
        }
    } else {
        for (auto& c : components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                world_->SetLive(b, false);
                world_->StopRoutines(*b);
            }
        }
    }
    // Copy: an OnEnable may re-parent children.
    std::vector<Transform*> children = transform_->children();
    for (Transform* c : children) {
        c->gameObject().RefreshActive(now);
    }
}

Component* Object::AddComponent(const TypeInfo& type) {
    if (type.create == nullptr) {
        Log::Error("cannot add component " + type.name + " to \"" + name_ + "\": the type is abstract");
        return nullptr;
    }
    if (&type == &Transform::StaticType()) {
        Log::Error("\"" + name_ + "\" already has a Transform");
        return transform_;
    }
    Component* c = type.create();
    c->AttachTo(*this);
    components_.emplace_back(c);
    ++componentsVersion_;
    if (!isTemplate()) {
        world_->IndexComponent(c);
    }
    if (activeInHierarchy_) {
        world_->ActivateComponent(c);
    }
    return c;
}

Component* Object::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_) {
        if (!c->destroying_ && c->GetType().IsA(&type)) {
            return c.get();
        }
    }
    return nullptr;
}

Component* Object::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    // Templates are never active in the hierarchy, so without the isTemplate test a default search
    // inside one would find nothing.
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) {
        return nullptr;
    }
    if (Component* c = GetComponent(type)) {
        return c;
    }
    for (Transform* child : transform_->children()) {
        if (Component* c = child->gameObject().GetComponentInChildren(type, includeInactive)) {
            return c;
        }
    }
    return nullptr;
}

void Object::AppendComponentsInChildren(const TypeInfo& type, bool includeInactive,
                                        std::vector<Component*>& out) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) {
        return;
    }
    for (auto& c : components_) {
        if (!c->destroying_ && c->GetType().IsA(&type)) {
            out.push_back(c.get());
        }
    }
    for (Transform* child : transform_->children()) {
        child->gameObject().AppendComponentsInChildren(type, includeInactive, out);
    }
}

Component* Object::GetComponentInParent(const TypeInfo& type) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (Component* c = t->gameObject().GetComponent(type)) {
            return c;
        }
    }
    return nullptr;
}

void Object::SendMessage(std::string_view method, const Variant& arg, bool requireReceiver) {
    uint32_t id = InternName(method);
    bool received = false;
    // By index: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        const MethodInfo* m = c->GetType().FindMethod(id);
        if (m == nullptr) {
            continue;
        }
        // Having the method counts as received, even when invoke then reports an error.
        received = true;
        std::string error;
        m->invoke(c, arg, &error);
        if (!error.empty()) {
            Log::Error("message " + std::string(method) + " to " + c->GetType().name + " on \"" + name_ +
                       "\": " + error);
        }
    }
    if (!received && requireReceiver) {
        Log::Error("message " + std::string(method) + " to \"" + name_ + "\" has no receiver");
    }
}

void Object::BroadcastMessage(std::string_view method, const Variant& arg, bool requireReceiver) {
    std::vector<Object*> all{this};
    // Lists the receivers breadth-first before calling them, so a handler that re-parents objects
    // does not change who is reached. With children A and B, and C under A, the order is this
    // object, A, B, C. An inactive child cuts off its whole subtree.
    for (size_t i = 0; i < all.size(); ++i) {
        for (Transform* c : all[i]->transform_->children()) {
            if (c->gameObject().activeInHierarchy()) {
                all.push_back(&c->gameObject());
            }
        }
    }
    bool received = false;
    uint32_t id = InternName(method);
    for (Object* o : all) {
        for (auto& c : o->components_) {
            // Noted here because SendMessage is told not to complain, so a miss gives one error
            // for the whole tree instead of one per object.
            received = received || c->GetType().FindMethod(id) != nullptr;
        }
        o->SendMessage(method, arg, false);
    }
    if (!received && requireReceiver) {
        Log::Error("message " + std::string(method) + " to \"" + name_ +
                   "\" and its children has no receiver");
    }
}

} // namespace engine
