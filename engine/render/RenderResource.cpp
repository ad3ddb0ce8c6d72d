/*
 * Resource ids come from one atomic counter, and releases are announced through one process-wide
 * listener list behind a mutex. Every constructor takes the next id, and the destructor walks the
 * list under the lock to pass that id on.
 */
#include "engine/render/RenderResource.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::atomic<uint64_t> g_nextId{1};

struct Listeners {
    std::mutex mutex;
    std::vector<ResourceReleaseListener*> list;
};

Listeners& GetListeners() {
    static Listeners listeners;
    return listeners;
}

} // namespace

// Each constructor touches the listener list so that it is built before, and so destroyed after, any resource
// that lives in static storage.
RenderResource::RenderResource() : id_(g_nextId++) {
    GetListeners();
}

RenderResource::RenderResource(const RenderResource& other) : id_(g_nextId++), version_(other.version_) {
    GetListeners();
}

RenderResource& RenderResource::operator=(const RenderResource& other) {
    if (this != &other) {
        // The result is above both versions, so a backend holding either content sees a change: 3
        // assigned from 7 gives 8, and so does 7 assigned from 3.
        version_ = std::max(version_, other.version_) + 1;
    }
    return *this;
}

// The lock is held during the callbacks, so a listener must not add or remove listeners or destroy
// another resource from inside one.
RenderResource::~RenderResource() {
    Listeners& l = GetListeners();
    std::lock_guard lock(l.mutex);
    for (ResourceReleaseListener* listener : l.list) {
        listener->OnResourceReleased(id_);
    }
}

void RenderResource::AddReleaseListener(ResourceReleaseListener* listener) {
    Listeners& l = GetListeners();
    std::lock_guard lock(l.mutex);
    l.list.push_back(listener);
}

void RenderResource::RemoveReleaseListener(ResourceReleaseListener* listener) {
    Listeners& l = GetListeners();
    std::lock_guard lock(l.mutex);
    l.list.erase(std::remove(l.list.begin(), l.list.end(), listener), l.list.end());
}

} // namespace engine
