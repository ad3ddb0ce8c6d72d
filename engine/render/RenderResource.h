#pragma once
// Base of every resource a backend uploads (meshes, textures). Each resource has a process-unique id and a
// version that grows on every change, so a backend uploads once and again only after a change. Backends that
// keep GPU copies listen for releases to free them.

#include <cstdint>

namespace engine {

// Told when a resource is destroyed; called on the destroying thread, so listeners only queue the id.
class ResourceReleaseListener {
public:
    // Listeners are removed before they are destroyed.
    virtual ~ResourceReleaseListener() = default;
    // The resource with this id no longer exists.
    virtual void OnResourceReleased(uint64_t id) = 0;
};

class RenderResource {
public:
    // A new resource with a fresh id.
    RenderResource();
    // A copy is a new resource: fresh id, same content version.
    RenderResource(const RenderResource& other);
    // Assigning keeps this resource's id and counts as a change.
    RenderResource& operator=(const RenderResource& other);
    // Tells every listener the id is gone.
    virtual ~RenderResource();

    // Process-unique identity, never reused.
    uint64_t id() const { return id_; }
    // Grows by one on every change of content.
    uint32_t version() const { return version_; }

    // Starts telling a listener about destroyed resources.
    static void AddReleaseListener(ResourceReleaseListener* listener);
    // Stops telling it.
    static void RemoveReleaseListener(ResourceReleaseListener* listener);

protected:
    // Marks the content as changed.
    void Touch() { ++version_; }

private:
    uint64_t id_;
    uint32_t version_ = 1;
};

} // namespace engine
