// Objects moved round closed point paths: where the movers start and what they head for, their arrival
// radius, how the frame rate changes their pace with and without bodies, and the point names and debug
// lines of the authoring helpers.

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DebugDraw.h"
#include "game/world/DrawPath.h"
#include "game/world/PathMoveController.h"
#include "game/world/PathPoint.h"
#include "game/world/PathToMove.h"
#include "game/world/RenamePoints.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;
using game::PathMoveController;

// Builds closed loops of points with a PathMoveController on them and compares the movers'
// positions, headings and target indices after a known number of frames. The controller creates
// its movers during the first frame, so a test configures it first, steps the world once and only
// then reads its lists. Those lists run in parallel: entry i of toMove, iAtual, iNext and
// maxDistance belongs to the same mover. The frame rate test builds worlds of its own, because its
// two runs must start from the same state.
class PointPaths : public ::testing::Test {
protected:
    // A path object with n points on a circle of 100 m radius, 50 m up (no ground below).
    Object* Loop(const std::string& name, int n) {
        // Point 0 is at x = 100, z = 0, and the rest follow at equal angles towards positive z.
        // They are created as children in index order, which the expected indices and names in the
        // tests rely on.
        Object* p = world.CreateObject(name);
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            Object* point = world.CreateObject("P" + std::to_string(i), &p->transform());
            point->transform().SetPosition({100 * std::cos(a), 50, 100 * std::sin(a)});
            point->AddComponent<game::PathPoint>();
        }
        return p;
    }

    // A controller moving qtde copies of a small template round the loop.
    PathMoveController* Movers(Object* loop, int qtde, Vec3 scale = Vec3::One()) {
        // The template is a source to copy from; the movers to look at are the copies in toMove.
        // Its scale matters because the arrival radius is worked out from it.
        Object* t = world.CreateTemplate("Boat");
        t->transform().SetLocalScale(scale);
        auto* c = loop->AddComponent<PathMoveController>();
        c->objsToMove = {t};
        c->qtde = qtde;
        return c;
    }

    World world;
};

struct SpreadCase {
    int points;
    int movers;
    std::vector<int> from;
};

class Spread : public PointPaths, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(Spread, MoversStartEvenlySpacedEachHeadingForThePointAfterItsOwn) {
    const SpreadCase& c = GetParam();
    Object* loop = Loop("Loop", c.points);
    PathMoveController* m = Movers(loop, c.movers);
    // With no speed and a frame of zero length the controller sets everything up but moves
    // nothing, so the exact starting places can be compared.
    m->speed = 0;
    world.Frame(0);
    ASSERT_EQ(m->toMove.size(), static_cast<size_t>(c.movers));
    EXPECT_EQ(m->iAtual, c.from);
    for (size_t i = 0; i < c.from.size(); ++i) {
        // The remainder takes a mover that starts on the last point on to point 0.
        EXPECT_EQ(m->iNext[i], (c.from[i] + 1) % c.points);
        Transform& mover = m->toMove[i]->transform();
        EXPECT_EQ(mover.parent(), &loop->transform());
        const Vec3 start = m->lstPoints[static_cast<size_t>(c.from[i])]->transform().position();
        const Vec3 next = m->lstPoints[static_cast<size_t>(m->iNext[i])]->transform().position();
        EXPECT_LT(Vec3::Distance(mover.position(), start), 1e-3f);
        EXPECT_GT(Vec3::Dot(mover.forward(), (next - start).Normalized()), 0.9999f);
    }
}

// The spacing is points / movers in whole numbers. 12 / 4 gives steps of 3, and 5 / 3 gives steps
// of 1, so the three movers take points 0, 1 and 2 and the points left over fall behind the last
// of them.
INSTANTIATE_TEST_SUITE_P(Counts, Spread,
                         ::testing::Values(SpreadCase{12, 4, {0, 3, 6, 9}}, SpreadCase{5, 3, {0, 1, 2}}),
                         [](const auto& info) {
                             return std::to_string(info.param.points) + "PointsAnd" +
                                    std::to_string(info.param.movers) + "Movers";
                         });

TEST_F(PointPaths, TheArrivalRadiusIsFourTimesTheMeanScale) {
    PathMoveController* m = Movers(Loop("Loop", 6), 2, {2, 2, 2});
    world.Frame(0);
    // A scale of 2 on each axis has a mean of 2, and 4 * 2 = 8. Each mover has an entry of its
    // own.
    EXPECT_FLOAT_EQ(m->maxDistance[0], 8);
    EXPECT_FLOAT_EQ(m->maxDistance[1], 8);
}

TEST_F(PointPaths, MoversGoOnToTheNextPointAndRoundTheLoop) {
    PathMoveController* m = Movers(Loop("Loop", 4), 1);
    m->speed = 3;
    m->turningSpeed = 0.2f;
    std::vector<int> visited;
    // Records the target only when it changes, so the list shows the order of the points and not
    // the frames spent on the way. The frame limit ends the loop if a mover circles a point
    // without ever arriving.
    for (int i = 0; i < 1000 && visited.size() < 6; ++i) {
        world.Frame(1.0f / 30);
        if (visited.empty() || visited.back() != m->iNext[0]) {
            visited.push_back(m->iNext[0]);
        }
    }
    // The mover starts on point 0 and so heads for 1 first. The 0 after 3 shows the loop closing,
    // and the two entries after it show that the second round goes on in the same order.
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

struct RateCase {
    const char* what;
    bool bodies;
    float ratio; // distance covered in the same game time at 15 frames per second over 30
};

class FrameRate : public PointPaths, public ::testing::WithParamInterface<RateCase> {};

// Both runs cover 2 s: 60 frames at 30 a second, then 30 frames at 15. Transform movers take a
// fixed step per frame, so half the frames give half the distance and half the turn, a ratio of
// 0.5. Bodies move by elapsed time and keep a ratio of 1.
TEST_P(FrameRate, OnlyTransformMoversSlowDownWithFewerFrames) {
    float covered[2];
    float turned[2];
    for (int run = 0; run < 2; ++run) {
        World w;
        Object* p = w.CreateObject("Loop");
        for (const Vec3 at : {Vec3{0, 50, 0}, Vec3{0, 50, 500}, Vec3{-500, 50, 500}}) {
            w.CreateObject("P", &p->transform())->transform().SetPosition(at);
        }
        for (Transform* child : p->transform().children()) {
            child->gameObject().AddComponent<game::PathPoint>();
        }
        Object* t = w.CreateTemplate("Boat");
        auto* m = p->AddComponent<PathMoveController>();
        m->objsToMove = {t};
        m->moveRigidyBody = GetParam().bodies;
        // The values for bodies are thirty times those for transforms (0.2 * 30 = 6 and 0.002 * 30
        // = 0.06), which matches a pace per second with a step per frame at 30 frames a second.
        m->speed = GetParam().bodies ? 6 : 0.2f;
        m->turningSpeed = GetParam().bodies ? 0.06f : 0.002f;
        const float dt = run == 0 ? 1.0f / 30 : 1.0f / 15;
        // The mover exists only after this frame, which is why it is run before the measurement
        // and not counted in it.
        w.Frame(dt);
        Transform& mover = m->toMove[0]->transform();
        // Turned off its line at the start, so that the turn towards the next point can be measured.
        mover.SetRotation(Quat::Euler(0, 90, 0));
        const Vec3 from = mover.position();
        for (int i = 0; i < (run == 0 ? 60 : 30); ++i) {
            w.Frame(dt);
        }
        covered[run] = Vec3::Distance(mover.position(), from);
        // The first leg runs along positive z, a heading of 0, so turning towards it brings the
        // angle down from 90 and the difference is the turn made so far.
        turned[run] = 90 - mover.eulerAngles().y;
    }
    EXPECT_NEAR(covered[1] / covered[0], GetParam().ratio, 0.05f);
    EXPECT_NEAR(turned[1] / turned[0], GetParam().ratio, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameRate,
                         ::testing::Values(RateCase{"Transforms", false, 0.5f},
                                           RateCase{"Bodies", true, 1.0f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PointPaths, RenamedPointsOfHarbourDrawAClosedTriangleOnTheDeveloperOverlay) {
    Object* harbour = Loop("Harbour", 3);
    auto* rename = harbour->AddComponent<game::RenamePoints>();
    rename->executar = true;
    auto* draw = harbour->AddComponent<game::DrawPath>();
    draw->pathName = "Harbour";
    draw->showPath = true;
    // The overlay switch is static and shared by all worlds, so it is set back at the end of the
    // test.
    DebugDraw::overlay = true;
    world.Frame(1.0f / 30);
    world.Frame(1.0f / 30);
    EXPECT_FALSE(rename->executar);
    // The lines of a frame go at its end; draw once more to look at them.
    draw->Draw();
    ASSERT_EQ(draw->path.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(draw->path[static_cast<size_t>(i)]);
        EXPECT_EQ(draw->path[static_cast<size_t>(i)]->name(), "Harbour-w-" + std::to_string(i));
    }
    const std::vector<DebugDraw::Line>& lines = world.GetSystem<DebugDraw>().lines();
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[static_cast<size_t>(i)].from,
                  draw->path[static_cast<size_t>(i)]->transform().position());
        // Each line runs from a point to the one after it, and the remainder joins point 2 back to
        // point 0. Three points therefore need three lines; an open path would have only two.
        EXPECT_EQ(lines[static_cast<size_t>(i)].to,
                  draw->path[static_cast<size_t>((i + 1) % 3)]->transform().position());
    }
    DebugDraw::overlay = false;
}

} // namespace
