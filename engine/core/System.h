#pragma once
// A system bridges the scene to one engine server (physics, sound, drawing): the world calls it at fixed
// points of every frame. Systems are created on first use through World::GetSystem<T>().

namespace engine {

class World;

class System {
public:
    virtual ~System() = default;
    // Lower runs first at each point of the frame.
    virtual int order() const { return 0; }
    // Start of the frame: input backends publish what happened since the last frame.
    virtual void OnInputRefresh(World&) {}
    // Each physics step, after every FixedUpdate: simulate and deliver contacts.
    virtual void OnFixedStep(World&, float /*dt*/) {}
    // After LateUpdate: follow objects (sound sources, listeners).
    virtual void OnAfterLateUpdate(World&) {}
    // The render pass.
    virtual void OnRender(World&) {}
    // After end-of-frame routines, before destruction.
    virtual void OnEndOfFrame(World&) {}
};

} // namespace engine
