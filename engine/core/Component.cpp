/*
 * Links components to their object and passes what a behaviour asks for (timed calls, routines,
 * going live) on to its World, which keeps the schedules. Methods to invoke are found by name
 * through reflection, and a name that is not found is logged and otherwise ignored. AttachTo() has
 * to come first, because the accessors follow object_ without a check.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

const TypeInfo& Component::StaticType() {
    // The static initialiser registers the type exactly once; the info is never freed, so
    // references to it stay valid until the process ends.
    static TypeInfo* info = [] {
        auto* ti = new TypeInfo();
        ti->name = "Component";
        TypeRegistry::Register(ti);
        return ti;
    }();
    return *info;
}

void Component::AttachTo(Object& object) {
    object_ = &object;
    transform_ = &object.transform();
}
World& Component::world() const {
    return object_->world();
}
const std::string& Component::name() const {
    return object_->name();
}
bool Component::CompareTag(std::string_view tag) const {
    return object_->CompareTag(tag);
}
void Component::SendMessage(std::string_view method, const Variant& arg) const {
    object_->SendMessage(method, arg);
}

ROTOR_REFLECT_ABSTRACT(Behaviour) {
    t.Field<&Behaviour::enabled_>("enabled", "whether the behaviour runs");
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) {
        return;
    }
    enabled_ = on;
    // Before Awake, or on an inactive object, only the flag changes and the world is not told.
    if (awoken_ && gameObject().activeInHierarchy()) {
        world().SetLive(this, on);
    }
}

namespace {

const MethodInfo* FindInvokable(const Behaviour& b, std::string_view method) {
    const MethodInfo* m = b.GetType().FindMethod(method);
    if (m == nullptr) {
        Log::Error("Trying to Invoke method: " + b.GetType().name + "." + std::string(method) +
                   " couldn't be called.");
    }
    return m;
}

} // namespace

void Behaviour::Invoke(std::string_view method, float delay) {
    if (const MethodInfo* m = FindInvokable(*this, method)) {
        // A repeat rate of 0 means a single call; InvokeRepeating() refuses such rates, so the two
        // cannot be mixed up.
        world().ScheduleInvoke(*this, *m, delay, 0);
    }
}

void Behaviour::InvokeRepeating(std::string_view method, float delay, float rate) {
    if (rate <= 0) {
        Log::Error("InvokeRepeating of " + std::string(method) + " needs a repeat rate above 0 s");
        return;
    }
    if (const MethodInfo* m = FindInvokable(*this, method)) {
        world().ScheduleInvoke(*this, *m, delay, rate);
    }
}

void Behaviour::CancelInvoke() {
    // 0 in place of an interned name stands for all methods.
    world().CancelInvokes(*this, 0);
}
void Behaviour::CancelInvoke(std::string_view method) {
    world().CancelInvokes(*this, InternName(method));
}
bool Behaviour::IsInvoking() const {
    return world().HasInvokes(*this, 0);
}
bool Behaviour::IsInvoking(std::string_view method) const {
    return world().HasInvokes(*this, InternName(method));
}

RoutineHandle Behaviour::StartCoroutine(Routine&& routine) {
    // Release() takes the coroutine out of the Routine, so from here on it must be either
    // destroyed or handed to the world.
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    if (!gameObject().activeInHierarchy() || destroying()) {
        Log::Error("routine on " + GetType().name + " of \"" + name() +
                   "\" couldn't be started because the object is inactive");
        // No one else holds the suspended frame now, so returning without this would leak it.
        h.destroy();
        return {};
    }
    return world().StartRoutine(*this, h);
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    world().StopRoutine(handle);
}
void Behaviour::StopAllCoroutines() {
    world().StopRoutines(*this);
}

namespace detail {

void StartRoutineFromHook(Component* c, Routine&& r) {
    // The cast is unchecked: c has to be a Behaviour.
    static_cast<Behaviour*>(c)->StartCoroutine(std::move(r));
}

} // namespace detail

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing recovers the exception's type for the message; both handlers swallow it, so
        // it does not reach whoever resumed the routine.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("a routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("a routine stopped on an exception");
    }
}

} // namespace engine
