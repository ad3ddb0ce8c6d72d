// Typed events between layers: listeners hear the events of their own world only, in the order they listened,
// until their destruction; and a listener added while an event is delivered hears the next one.

#include "game/common/Event.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Ping {
    int n = 0;
};

class PingListener : public engine::Behaviour {
    ROTOR_COMPONENT(PingListener, engine::Behaviour)
public:
    std::vector<std::string>* heard = nullptr; // where each delivery is written as name + ":" + n
};
ROTOR_REFLECT(PingListener) {}

PingListener* Listening(engine::World& world, const std::string& name, std::vector<std::string>& heard) {
    auto* listener = world.CreateObject(name)->AddComponent<PingListener>();
    game::Event<Ping>::Listen(
        *listener, [&heard, name](const Ping& p) { heard.push_back(name + ":" + std::to_string(p.n)); });
    return listener;
}

TEST(Events, ListenersHearInTheOrderTheyListenedUntilTheyAreDestroyed) {
    engine::World world;
    std::vector<std::string> heard;
    PingListener* first = Listening(world, "first", heard);
    Listening(world, "second", heard);
    EXPECT_EQ(game::Event<Ping>::Raise(world, {1}), 2);
    world.Destroy(&first->gameObject());
    world.Frame(0.02f);
    EXPECT_EQ(game::Event<Ping>::Raise(world, {2}), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:1", "second:1", "second:2"}));
}

TEST(Events, ANewWorldHasNoListenersEvenWhileAnOlderWorldHasSome) {
    std::vector<std::string> heard;
    engine::World older;
    Listening(older, "old", heard);
    {
        engine::World world;
        EXPECT_EQ(game::Event<Ping>::Raise(world, {1}), 0);
    }
    EXPECT_EQ(game::Event<Ping>::Raise(older, {2}), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"old:2"}));
}

TEST(Events, AListenerAddedWhileAnEventIsDeliveredHearsTheNextOne) {
    engine::World world;
    std::vector<std::string> heard;
    auto* host = world.CreateObject("host")->AddComponent<PingListener>();
    game::Event<Ping>::Listen(*host, [&](const Ping& p) {
        heard.push_back("host:" + std::to_string(p.n));
        if (p.n == 1) {
            Listening(world, "late", heard);
        }
    });
    game::Event<Ping>::Raise(world, {1});
    game::Event<Ping>::Raise(world, {2});
    EXPECT_EQ(heard, (std::vector<std::string>{"host:1", "host:2", "late:2"}));
}

} // namespace
