#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform and the components attached to it.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class World;

class Object final : public EngineObject {
public:
    const std::string& name() const { return name_; }
    void SetName(std::string name);
    // "Untagged" unless set.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics and camera layer, 0 to 31.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    // Own flag, and whether this object and every parent are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    // Scene the object belongs to; null for templates.
    Scene* scene() const { return scene_; }
    // True for template objects kept outside every scene (never active, never updated).
    bool isTemplate() const { return scene_ == nullptr; }
    // True once its destruction (or a parent's) has begun, at the end of the frame Destroy was called in.
    bool destroying() const { return destroying_; }

    // Components, the transform first.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Counts every change of what GetComponent can find here (a component added, or one destroyed), so that
    // a component may keep what it looked up on its object until this moves on.
    uint64_t componentsVersion() const { return componentsVersion_; }
    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticType()));
    }
    // First component that is of the type or derives from it.
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(T::StaticType()));
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_) {
            if (c->GetType().IsA(&T::StaticType())) {
                out.push_back(static_cast<T*>(c.get()));
            }
        }
    }
    // Depth-first over this object and its descendants; inactive ones only when asked.
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object, then each parent up to the root.
    Component* GetComponentInParent(const TypeInfo& type) const;
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(GetComponentInParent(T::StaticType()));
    }

    // Delivers a message by name (with an optional argument) to every component that declares the method.
    // With requireReceiver, a message nobody takes is logged as an error.
    void SendMessage(std::string_view method, const Variant& arg = {}, bool requireReceiver = true);
    // The same to this object and every active descendant.
    void BroadcastMessage(std::string_view method, const Variant& arg = {}, bool requireReceiver = true);

private:
    friend class World;
    friend class Transform;
    Object(World& world, Scene* scene, std::string name);
    void RefreshActive(bool parentActive);
    void AppendComponentsInChildren(const TypeInfo& type, bool includeInactive,
                                    std::vector<Component*>& out) const;

    World* world_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Transform* transform_ = nullptr;
    size_t nameSlot_ = SIZE_MAX; // position in the world's list of objects with this name
    size_t tagSlot_ = SIZE_MAX;  // position in the world's list of objects with this tag
    uint64_t componentsVersion_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    std::vector<Component*> found;
    AppendComponentsInChildren(T::StaticType(), includeInactive, found);
    for (Component* c : found) {
        out.push_back(static_cast<T*>(c));
    }
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

} // namespace engine
