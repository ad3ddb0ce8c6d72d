#pragma once
// Typed events: how a lower subsystem tells higher ones that something happened without knowing them. The
// subsystem that raises an event declares its type (a small struct) beside its own components and says when
// it is raised; a higher subsystem listens for as long as its behaviour lives. Listeners belong to the world
// they were made in, so a new world starts with none.

#include "engine/core/Component.h"
#include "engine/core/World.h"

#include <functional>
#include <utility>
#include <vector>

namespace game {

template <class E>
class Event {
public:
    using Handler = std::function<void(const E&)>;

    // Calls handler with every event of this type raised in the listener's world until the listener is
    // destroyed.
    static void Listen(engine::Behaviour& listener, Handler handler) {
        Listeners(listener.world())
            .push_back({engine::Ref<engine::Behaviour>(&listener), std::move(handler)});
    }

    // Calls every living listener, in the order they started listening; returns how many were called.
    static int Raise(engine::World& world, const E& event) {
        std::vector<Entry>& entries = Listeners(world);
        std::erase_if(entries, [](const Entry& e) { return !e.listener; });
        int called = 0;
        // A handler may add listeners: those hear the next event, and the list may move meanwhile.
        for (size_t i = 0, n = entries.size(); i < n; ++i) {
            if (!entries[i].listener) {
                continue;
            }
            Handler handler = entries[i].handler;
            handler(event);
            ++called;
        }
        return called;
    }

private:
    struct Entry {
        engine::Ref<engine::Behaviour> listener;
        Handler handler;
    };
    struct ListenerList {
        std::vector<Entry> entries;
    };

    static std::vector<Entry>& Listeners(engine::World& world) {
        return world.Context<ListenerList>().entries;
    }
};

} // namespace game
