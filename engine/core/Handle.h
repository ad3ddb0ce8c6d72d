#pragma once
// Weak handles: every object and component gets a slot in the engine's handle table (a SlotMap), so a
// reference to something destroyed reads as null instead of dangling.

#include "engine/core/SlotMap.h"

#include <cstdint>
#include <string>

namespace engine {

class EngineObject;

// Names an object or component in the handle table.
using HandleId = SlotKey;

class HandleTable {
public:
    static HandleId Register(EngineObject* target);
    static void Release(HandleId id);
    // The live target, or null once it was released.
    static EngineObject* Resolve(HandleId id) {
        EngineObject* const* target = Table().Find(id);
        return target ? *target : nullptr;
    }
    // Number of live handles; for leak checks in tests.
    static size_t LiveCount();

private:
    static SlotMap<EngineObject*>& Table();
};

// Base of everything a handle can point at: scene objects and components.
class EngineObject {
public:
    EngineObject() : handle_(HandleTable::Register(this)) {}
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject() { HandleTable::Release(handle_); }

    HandleId handle() const { return handle_; }
    // Stable id for logs and dumps, unique while the process runs.
    uint32_t instanceId() const { return handle_.index; }

private:
    HandleId handle_;
};

// A weak reference to an object or component of type T. Null when empty or when the target is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const EngineObject*>(target)->handle() : HandleId{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(HandleTable::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    HandleId id() const { return id_; }

private:
    HandleId id_;
};

} // namespace engine
