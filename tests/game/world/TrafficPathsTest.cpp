// Traffic on waypoint paths: the list a path builds from its children, where a follower starts, the pause
// shared by the followers of a path, how each path type steps through the list and what it tells at the
// ends, the out-of-range index, and the aim point that keeps every vehicle at its own height.

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/world/NPCPath.h"
#include "game/world/NPCPathFollow.h"
#include "game/world/WayPoint.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace worldtest {

using namespace engine;
using game::NPCPath;
using game::NPCPathFollow;
using game::WayPoint;
using PathType = NPCPathFollow::PathType;

// Counts the end-of-path messages it receives, and who sent the last.
class PathEnds : public Behaviour {
    ROTOR_COMPONENT(PathEnds, Behaviour)
public:
    int count = 0;          // messages received
    Object* last = nullptr; // the argument of the last one

    void OnPathEnd(Object* vehicle) {
        ++count;
        last = vehicle;
    }
};

ROTOR_REFLECT(PathEnds) {
    ROTOR_METHOD(OnPathEnd);
}

namespace {

constexpr float kStep = 0.02f; // one physics step per frame

class Traffic : public ::testing::Test {
protected:
    // A path whose children are named as given, each at its position.
    NPCPath* MakePath(const std::vector<std::pair<std::string, Vec3>>& children) {
        Object* p = world.CreateObject("Path");
        for (const auto& [name, at] : children) {
            Object* c = world.CreateObject(name, &p->transform());
            c->transform().SetPosition(at);
            if (name.find("_ref") == std::string::npos) {
                c->AddComponent<WayPoint>();
            }
        }
        return p->AddComponent<NPCPath>();
    }

    // Waypoints 1 to n along x, 10 m apart from x = 0, and the given start markers.
    NPCPath* LinePath(int n, const std::vector<float>& markerX = {}) {
        std::vector<std::pair<std::string, Vec3>> children;
        for (int i = 1; i <= n; ++i) {
            children.push_back({"WayPoint_" + std::to_string(i), {10.0f * static_cast<float>(i - 1), 0, 0}});
        }
        for (size_t k = 0; k < markerX.size(); ++k) {
            children.push_back({"WayPoint_" + std::to_string(k + 1) + "_ref", {markerX[k], 0, 0}});
        }
        return MakePath(children);
    }

    // A vehicle at a position that turns at once towards its aim and drives at 25 m/s.
    NPCPathFollow* Vehicle(NPCPath* path, Vec3 at, PathType type = PathType::loop, bool reverse = false) {
        Object* v = world.CreateObject("Vehicle");
        v->transform().SetPosition(at);
        auto* f = v->AddComponent<NPCPathFollow>();
        f->npcPath = path;
        f->pathType = type;
        f->reverse = reverse;
        f->smooth = true;
        f->rotationSpeed = 1000;
        f->speed = 25;
        f->wayPointArrivedDistance = 1;
        f->autostartPath = true;
        return f;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kStep);
        }
    }

    World world;
};

std::vector<std::string> Names(const NPCPath& path) {
    std::vector<std::string> out;
    for (const auto& w : path.arrayOfWayPoint) {
        out.push_back(w ? w->name() : "null");
    }
    return out;
}

struct ListCase {
    const char* what;
    std::vector<std::string> children;
    std::vector<std::string> list;
};

class PathList : public Traffic, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PathList, HoldsTheNumberedWaypointsInNumericOrder) {
    std::vector<std::pair<std::string, Vec3>> children;
    for (const std::string& c : GetParam().children) {
        children.push_back({c, Vec3::Zero()});
    }
    NPCPath* path = MakePath(children);
    Steps(1);
    EXPECT_EQ(Names(*path), GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(
    Children, PathList,
    ::testing::Values(
        ListCase{"FiveWaypointsAndTwoMarkers",
                 {"WayPoint_3", "WayPoint_1", "WayPoint_1_ref", "WayPoint_5", "WayPoint_2", "WayPoint_2_ref",
                  "WayPoint_4"},
                 {"WayPoint_1", "WayPoint_2", "WayPoint_3", "WayPoint_4", "WayPoint_5"}},
        ListCase{"ANumberAboveTheChildCount", {"WayPoint_1", "WayPoint_9"}, {"WayPoint_1"}},
        ListCase{"AMissingNumber", {"WayPoint_3", "WayPoint_1", "Sign"}, {"WayPoint_1", "WayPoint_3"}}),
    [](const auto& info) { return std::string(info.param.what); });

struct StartCase {
    const char* what;
    float markerX; // where start marker 1 stands
    bool reverse;
    int startPoint; // the marker asked for
    int index;      // the first target's list position
    bool logged;    // an error line about a missing marker
};

class StartMarker : public Traffic, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartMarker, PicksTheNearestEvenPositionEvenBeforeTheVehicleStarts) {
    const StartCase& c = GetParam();
    NPCPath* path = LinePath(6, {c.markerX});
    NPCPathFollow* f = Vehicle(path, {0, 0, 5}, PathType::loop, c.reverse);
    f->autostartPath = false;
    f->startPoint = c.startPoint;
    LogCapture log;
    Log::SetEchoToStderr(false);
    Steps(3);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(f->startpointOk);
    EXPECT_EQ(f->wayPointIndex, c.index);
    EXPECT_EQ(log.Count(LogLevel::Error), c.logged ? 1 : 0) << log.All();
    EXPECT_EQ(f->transform().position(), (Vec3{0, 0, 5})) << "it waits to be started";
}

INSTANTIATE_TEST_SUITE_P(
    Markers, StartMarker,
    ::testing::Values(StartCase{"NearestEven", 28, false, 1, 2, false},
                      StartCase{"AnOddNeighbourDoesNotCount", 33, false, 1, 4, false},
                      StartCase{"MarkerOverridesReverse", 28, true, 1, 2, false},
                      StartCase{"PositionZeroStartsAtTheBeginning", 3, false, 1, 0, false},
                      StartCase{"PositionZeroWithReverseStartsAtTheEnd", 3, true, 1, 5, false},
                      StartCase{"MissingMarkerStartsAtTheBeginning", 28, false, 2, 0, true}),
    [](const auto& info) { return std::string(info.param.what); });

// The waits of a follower during n steps: how many began, and their total length in seconds.
struct Waits {
    int count = 0;
    float seconds = 0;
};

void Record(World& world, const std::vector<NPCPathFollow*>& followers, std::vector<Waits>& waits, int n) {
    waits.resize(followers.size());
    for (int i = 0; i < n; ++i) {
        std::vector<bool> before;
        for (NPCPathFollow* f : followers) {
            before.push_back(f->stopMove);
        }
        world.Frame(kStep);
        for (size_t k = 0; k < followers.size(); ++k) {
            waits[k].count += followers[k]->stopMove && !before[k];
            waits[k].seconds += followers[k]->stopMove ? kStep : 0;
        }
    }
}

class Pauses : public Traffic {
protected:
    // A square loop of 20 m sides; waypoint 2, the target right after waypoint 1, is a 0.5 s pause.
    void SetUp() override {
        path = MakePath({{"WayPoint_1", {0, 0, 0}},
                         {"WayPoint_2", {20, 0, 0}},
                         {"WayPoint_3", {20, 0, 20}},
                         {"WayPoint_4", {0, 0, 20}}});
        Steps(1);
        pause = path->arrayOfWayPoint[1].Get();
        pause->isPausePoint = true;
        pause->pauseTime = 0.5f;
    }

    NPCPath* path = nullptr;
    WayPoint* pause = nullptr;
};

TEST_F(Pauses, AFollowerWaitsThePauseTimeOncePerLap) {
    NPCPathFollow* f = Vehicle(path, {0, 0, 0});
    std::vector<Waits> waits;
    // A lap is 80 m at 25 m/s, 3.2 s, plus the wait: three laps and a half in 13 s.
    Record(world, {f}, waits, 650);
    EXPECT_EQ(waits[0].count, 4);
    EXPECT_NEAR(waits[0].seconds, 4 * 0.5f, 4 * kStep);
}

TEST_F(Pauses, ASecondFollowerDrivesOnWhileTheWaitIsTakenAndNotRearmed) {
    NPCPathFollow* first = Vehicle(path, {0, 0, 0});
    Steps(10);
    ASSERT_TRUE(first->stopMove);
    ASSERT_TRUE(pause->alreadyStopHere);
    NPCPathFollow* second = Vehicle(path, {0, 0, 0});
    std::vector<Waits> waits;
    Record(world, {first, second}, waits, 60);
    EXPECT_EQ(waits[1].count, 0) << "the second comes while the first waits";
    EXPECT_GT(second->transform().position().x, 15);
    // The second re-arms the pause once it reaches waypoint 3, after the first has left for it.
    Record(world, {first, second}, waits, 40);
    EXPECT_FALSE(pause->alreadyStopHere);
    EXPECT_EQ(waits[0].count, 0) << "the first does not wait twice on one lap";
}

struct RunCase {
    const char* what;
    PathType type;
    bool reverse;
    const char* targets; // list positions targeted in turn, "|" where an end message was sent
};

class PathRun : public Traffic, public ::testing::WithParamInterface<RunCase> {};

TEST_P(PathRun, StepsThroughTheListAndTellsEveryEnd) {
    const RunCase& c = GetParam();
    NPCPath* path = LinePath(4);
    NPCPathFollow* f = Vehicle(path, {c.reverse ? 30.0f : 0.0f, 0, 0}, c.type, c.reverse);
    auto* ends = world.CreateObject("Ends")->AddComponent<PathEnds>();
    f->eventTarget = &ends->gameObject();
    f->eventTargetFuncstion = "OnPathEnd";

    std::string seen;
    int index = -100;
    int messages = 0;
    Vec3 lastPosition;
    for (int i = 0; i < 1000; ++i) {
        world.Frame(kStep);
        if (ends->count != messages) {
            messages = ends->count;
            seen += " |";
        }
        if (f->startpointOk && f->wayPointIndex != index) {
            index = f->wayPointIndex;
            seen += " " + std::to_string(index);
        }
        lastPosition = f->transform().position();
    }
    const std::string expected = c.targets;
    EXPECT_EQ(seen.substr(1, expected.size()), expected);
    EXPECT_EQ(ends->count, std::count(seen.begin(), seen.end(), '|')) << "one message at every end";
    EXPECT_EQ(ends->last, &f->gameObject());
    if (c.type == PathType::oneWay) {
        EXPECT_EQ(ends->count, 1);
        EXPECT_TRUE(f->pathFinished);
        EXPECT_FALSE(f->pathStarted);
        Steps(10);
        EXPECT_EQ(f->transform().position(), lastPosition) << "a finished run stands still";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, PathRun,
    ::testing::Values(RunCase{"OneWay", PathType::oneWay, false, "0 1 2 3 | 4"},
                      RunCase{"OneWayReverse", PathType::oneWay, true, "3 2 1 | 0"},
                      RunCase{"Loop", PathType::loop, false, "0 1 2 3 | 0 1 2 3 | 0 1"},
                      RunCase{"LoopReverseNeverTargetsTheFirst", PathType::loop, true, "3 2 1 | 3 2 1 | 3 2"},
                      RunCase{"PingPong", PathType::pingPong, false, "0 1 2 3 | 2 1 | 2 3 | 2 1 | 2"},
                      RunCase{"PingPongReverse", PathType::pingPong, true, "3 2 1 | 2 3 | 2 1 | 2 3"}),
    [](const auto& info) { return std::string(info.param.what); });

struct OutOfRangeCase {
    const char* what;
    bool reverse;
    float markerX; // start marker 1, or below 0 for none
    int after;     // the target after the spent step
};

class OutOfRange : public Traffic, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(OutOfRange, TheStepIsSpentReapplyingTheStart) {
    const OutOfRangeCase& c = GetParam();
    NPCPath* path = c.markerX >= 0 ? LinePath(6, {c.markerX}) : LinePath(6);
    NPCPathFollow* f = Vehicle(path, {5, 0, 5}, PathType::loop, c.reverse);
    f->startPoint = c.markerX >= 0 ? 1 : 0;
    Steps(1);
    ASSERT_TRUE(f->startpointOk);
    f->wayPointIndex = 9;
    Steps(1);
    EXPECT_EQ(f->wayPointIndex, c.after);
    EXPECT_EQ(f->transform().position(), (Vec3{5, 0, 5}));
}

INSTANTIATE_TEST_SUITE_P(Starts, OutOfRange,
                         ::testing::Values(OutOfRangeCase{"Forward", false, -1, 9},
                                           OutOfRangeCase{"Reverse", true, -1, 5},
                                           OutOfRangeCase{"FromAMarker", false, 40, 4}),
                         [](const auto& info) { return std::string(info.param.what); });

struct TravelCase {
    const char* what;
    bool smooth;
    float speed;
    bool arrives; // reaches the waypoints
};

class VehicleTravel : public Traffic, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(VehicleTravel, KeepsItsOwnHeightAndOnlyTheRightSignOfSpeedArrives) {
    const TravelCase& c = GetParam();
    // Waypoints up and down hills, and an offset whose height part must not count.
    NPCPath* path =
        MakePath({{"WayPoint_1", {0, 8, 0}}, {"WayPoint_2", {40, -6, 0}}, {"WayPoint_3", {40, 30, 40}}});
    NPCPathFollow* f = Vehicle(path, {0, 1, 0});
    f->smooth = c.smooth;
    f->speed = c.speed;
    f->rotationSpeed = 20;
    f->wayPointArrivedDistance = 2;
    f->offset = {0, 12, 3};
    float nearest = INFINITY;
    for (int i = 0; i < 500; ++i) {
        world.Frame(kStep);
        const Vec3 at = f->transform().position();
        ASSERT_FLOAT_EQ(at.y, 1) << "step " << i;
        nearest = std::min(nearest, Vec2::Distance({at.x, at.z}, {40, 3}));
    }
    EXPECT_EQ(nearest <= 2, c.arrives) << nearest;
}

INSTANTIATE_TEST_SUITE_P(Modes, VehicleTravel,
                         ::testing::Values(TravelCase{"SmoothForwards", true, 12, true},
                                           TravelCase{"AtOnceBackwards", false, -12, true},
                                           TravelCase{"AtOnceForwardsDrivesAway", false, 12, false}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace worldtest
