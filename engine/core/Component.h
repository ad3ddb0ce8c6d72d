#pragma once
// Components: the pieces of behaviour and data attached to scene objects.

#include "engine/core/Reflection.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Object;
class Transform;
class World;

// Base of everything attached to a scene object.
class Component : public EngineObject {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    static void Reflect(TypeBuilder<Component>&) {}

    Object& gameObject() const { return *object_; }
    Transform& transform() const { return *transform_; }
    World& world() const;
    // The object's name.
    const std::string& name() const;
    // True once this component's destruction has begun (at the end of the frame Destroy was called in).
    bool destroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    bool CompareTag(std::string_view tag) const;
    // Delivers a message by name to every component of this object.
    void SendMessage(std::string_view method, const Variant& arg = {}) const;
    // Called after declared fields were set by name on a live component (scripts, tools), for components
    // whose systems read their fields only when told.
    virtual void OnFieldsChanged() {}

private:
    friend class Object;
    friend class World;
    friend class Behaviour;
    // Puts the component on its object, for good.
    void AttachTo(Object& object);
    Object* object_ = nullptr;
    Transform* transform_ = nullptr; // the object's transform, read on every frame by most components
    size_t typeSlot_ = SIZE_MAX;     // position in the world's list of its type
    bool awoken_ = false;
    bool destroying_ = false;
};

// A component that can be switched on and off and takes part in the frame loop: Awake, OnEnable, Start,
// Update, FixedUpdate, LateUpdate, OnGUI, OnDisable and OnDestroy are called when a subtype declares them.
class Behaviour : public Component {
    ROTOR_COMPONENT(Behaviour, Component)
public:
    bool enabled() const { return enabled_; }
    // Switches the behaviour; OnEnable/OnDisable run when that changes whether it is live.
    void SetEnabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // Calls the method named after delay seconds of game time.
    void Invoke(std::string_view method, float delay);
    // Calls the method after delay seconds and then every rate seconds (game time).
    void InvokeRepeating(std::string_view method, float delay, float rate);
    // Cancels every pending call of this behaviour.
    void CancelInvoke();
    // Cancels pending calls of one method.
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Starts a routine owned by this behaviour; it runs at once until its first wait.
    RoutineHandle StartCoroutine(Routine&& routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

protected:
    bool enabled_ = true;

private:
    friend class World;
    friend class Object;
    bool live_ = false;
    bool started_ = false;
    int32_t hookSlot_[4] = {-1, -1, -1,
                            -1}; // positions in the world's Update, FixedUpdate, LateUpdate, OnGUI lists
};

} // namespace engine
