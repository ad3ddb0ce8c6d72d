// Scenes built from Rigidbody and collider components, run through the world's frame loop.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace physicstest {

using namespace engine;

// Writes down every contact message its object receives.
class ContactLog : public Behaviour {
    ROTOR_COMPONENT(ContactLog, Behaviour)
public:
    std::vector<std::string> calls; // "enter:<other>", "exit:<other>", "trigger-enter:<other>", ...
    Collision firstEnter;           // the argument of the first OnCollisionEnter

    // CountOf runs before the push, so it is 0 only for the first enter; later contacts are logged
    // without replacing the stored argument. An object missing from the message is logged as "?".
    void OnCollisionEnter(const Collision& c) {
        if (CountOf("enter:") == 0) {
            firstEnter = c;
        }
        calls.push_back("enter:" + (c.gameObject ? c.gameObject->name() : std::string("?")));
    }
    void OnCollisionExit(const Collision& c) {
        calls.push_back("exit:" + (c.gameObject ? c.gameObject->name() : std::string("?")));
    }
    void OnTriggerEnter(Collider* other) { calls.push_back("trigger-enter:" + other->name()); }
    void OnTriggerExit(Collider* other) { calls.push_back("trigger-exit:" + other->name()); }

    // rfind with position 0 matches only at the start of the string, so "enter:" does not count
    // "trigger-enter:" entries.
    int CountOf(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls) {
            n += c.rfind(prefix, 0) == 0;
        }
        return n;
    }
};

// Pushes its body along its own axes every physics step, and turns its object first when asked.
class Thruster : public Behaviour {
    ROTOR_COMPONENT(Thruster, Behaviour)
public:
    Vec3 force;        // N in own axes, every step
    float rollDeg = 0; // turned about own z once, at the first step

    void FixedUpdate() {
        // The turn comes before the force, and rollDeg is then cleared so that later steps do not
        // turn the object again.
        if (rollDeg != 0) {
            transform().Rotate({0, 0, rollDeg});
            rollDeg = 0;
        }
        GetComponent<Rigidbody>()->AddRelativeForce(force);
    }
};

// The handlers are plain members without override, so they are registered by name here; a new
// handler needs its own line.
ROTOR_REFLECT(ContactLog) {
    ROTOR_METHOD(OnCollisionEnter);
    ROTOR_METHOD(OnCollisionExit);
    ROTOR_METHOD(OnTriggerEnter);
    ROTOR_METHOD(OnTriggerExit);
}

ROTOR_REFLECT(Thruster) {
    ROTOR_FIELD(force, "N in own axes, every step");
    ROTOR_FIELD(rollDeg, "turned about own z once, degrees");
}

namespace {

// Each world frame in these tests lasts one physics step, so 50 frames make one second and
// expected values can be worked out by counting frames.
constexpr float kStep = 0.02f;
constexpr float kG = 9.81f;

class PhysicsScene : public ::testing::Test {
protected:
    // The position is in world space even when a parent is given: the skids made at y = 2.5 under
    // a parent at y = 3 hang 0.5 m below it.
    Object* Make(const std::string& name, Vec3 position, Transform* parent = nullptr) {
        Object* o = world.CreateObject(name, parent);
        o->transform().SetPosition(position);
        return o;
    }
    BoxCollider* Box(Object* o, Vec3 size, Vec3 center = {}) {
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->center = center;
        return c;
    }
    // A 100 m square slab whose top is at y = 0.
    Object* Ground() {
        Object* g = Make("Ground", {0, -1, 0});
        // 2 m high around y = -1, so it reaches from -2 to 0. Without a Rigidbody it is static
        // geometry.
        Box(g, {100, 2, 100});
        return g;
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Frame(kStep);
        }
    }

    World world;
};

TEST_F(PhysicsScene, DroppedBoxEntersOnceAtImpactSpeedAndExitsWhenLiftedOff) {
    auto* groundLog = Ground()->AddComponent<ContactLog>();
    // Falling 25 / (2 g) m brings the box down at 5 m/s.
    Object* box = Make("Box", {0, 0.5f + 25 / (2 * kG), 0});
    BoxCollider* boxCollider = Box(box, Vec3::One());
    box->AddComponent<Rigidbody>();
    auto* log = box->AddComponent<ContactLog>();
    // The fall takes about 0.5 s of these 3 s. The exact call lists below therefore also show that
    // a resting contact sends no further enter or exit.
    Run(150);

    EXPECT_EQ(log->calls, std::vector<std::string>{"enter:Ground"});
    EXPECT_EQ(groundLog->calls, std::vector<std::string>{"enter:Box"});
    const Collision& hit = log->firstEnter;
    // The tolerance leaves room for about one step of gravity, 9.81 * 0.02 = 0.196 m/s.
    EXPECT_NEAR(hit.relativeVelocity.Length(), 5.0f, 0.25f);
    // The relative velocity is the other side's minus one's own: 0 - (-5) = +5 m/s on the box.
    EXPECT_GT(hit.relativeVelocity.y, 4.5f) << "the ground comes up at the falling box";
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_EQ(hit.contacts[0].thisCollider, boxCollider);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f) << "pointing from the ground towards the box";
    // Null because the ground has a collider but no Rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);

    box->transform().SetPosition({0, 3, 0});
    // The exit is reported by the next step, not by SetPosition itself.
    Run(1);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:Ground", "exit:Ground"}));
    EXPECT_EQ(groundLog->calls, (std::vector<std::string>{"enter:Box", "exit:Box"}));
}

TEST_F(PhysicsScene, OwnUpForceOfWeightHoversAndPushesSidewaysWhenTheBodyIsTurned) {
    struct Case {
        float rollDeg;
        Vec3 velocity; // after 1 s, m/s
    };
    // A roll of 90 degrees turns own up to -x. The thrust then accelerates the body by g along -x
    // while gravity goes unopposed, so one second gives -9.81 m/s on both axes.
    for (const Case& c : {Case{0, {0, 0, 0}}, Case{90, {-kG, -kG, 0}}}) {
        // A fresh world for each case keeps the first body out of the second run.
        World local;
        Object* o = local.CreateObject("Hover");
        o->transform().SetPosition({0, 50, 0});
        o->AddComponent<BoxCollider>();
        auto* body = o->AddComponent<Rigidbody>();
        body->mass = 3;
        body->angularDrag = 0;
        auto* thruster = o->AddComponent<Thruster>();
        thruster->force = {0, 3 * kG, 0};
        thruster->rollDeg = c.rollDeg;
        for (int i = 0; i < 50; ++i) {
            local.Frame(kStep);
        }
        // The tolerance is far below the 0.196 m/s that one step contributes, so the very first
        // step must already push along the turned axes.
        EXPECT_NEAR(body->velocity.x, c.velocity.x, 1e-3f) << c.rollDeg;
        EXPECT_NEAR(body->velocity.y, c.velocity.y, 1e-3f) << c.rollDeg;
        EXPECT_NEAR(body->velocity.z, c.velocity.z, 1e-3f) << c.rollDeg;
    }
}

TEST_F(PhysicsScene, MassSetAfterCreationAndCentreOfMassAreUsed) {
    Object* o = Make("Part", {0, 10, 0});
    Box(o, Vec3::One());
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = false;
    // One step runs first, so that the mass below changes on a body that has already been
    // simulated.
    Run(1);
    body->mass = 4;
    body->AddForce({8, 0, 0});
    Run(1);
    // 8 N on 4 kg is 2 m/s², which over one step of 0.02 s gives 0.04 m/s.
    EXPECT_NEAR(body->velocity.x, 2 * kStep, 1e-5f);
    EXPECT_EQ(body->centerOfMass, Vec3()) << "a centred box";

    // Spinning half a turn about a centre 1 m to the side carries the object 2 m over.
    body->velocity = {};
    body->centerOfMass = {1, 0, 0};
    // Pi radians per second over the 50 steps below is half a turn. The object starts 1 m to the
    // left of the fixed centre and ends 1 m to its right.
    body->angularVelocity = {0, kPi, 0};
    // Drag would slow the spin and leave it short of the half turn.
    body->angularDrag = 0;
    Vec3 start = o->transform().position();
    Run(50);
    EXPECT_NEAR(o->transform().position().x - start.x, 2.0f, 0.02f);
    EXPECT_NEAR(body->worldCenterOfMass().x, start.x + 1, 0.02f);
}

TEST_F(PhysicsScene, ChildCollidersMakeOneCompoundBody) {
    Ground();
    Object* heli = Make("Heli", {0, 3, 0});
    // The parent has no collider of its own; its shape comes entirely from the two children made
    // below.
    auto* body = heli->AddComponent<Rigidbody>();
    auto* log = heli->AddComponent<ContactLog>();
    Object* left = Make("LeftSkid", {-1, 2.5f, 0}, &heli->transform());
    Object* right = Make("RightSkid", {1, 2.5f, 0}, &heli->transform());
    BoxCollider* leftBox = Box(left, {0.2f, 0.2f, 2});
    Box(right, {0.2f, 0.2f, 2});
    auto* leftLog = left->AddComponent<ContactLog>();
    auto* rightLog = right->AddComponent<ContactLog>();
    // The skid undersides start 2.4 m up and land after about 0.7 s, which leaves more than a
    // second to settle.
    Run(100);
    EXPECT_EQ(leftBox->attachedRigidbody(), body);
    // Resting level on both skids (0.1 m half height) with the children where they were.
    EXPECT_NEAR(heli->transform().position().y, 0.6f, 0.02f);
    EXPECT_NEAR(left->transform().position().y, 0.1f, 0.02f);
    EXPECT_LT(Quat::Angle(heli->transform().rotation(), Quat::Identity()), 1.0f);
    EXPECT_EQ(log->calls, std::vector<std::string>{"enter:Ground"}) << "one body, one pair";
    // The object of the skid that touched deepest hears about it too, and then about the end.
    EXPECT_EQ(leftLog->CountOf("enter:Ground") + rightLog->CountOf("enter:Ground"), 1);
    // In a level drop either skid may be the one that touched deepest, so the test finds out which
    // one has calls instead of assuming a side.
    ContactLog* touched = leftLog->calls.empty() ? rightLog : leftLog;
    EXPECT_EQ(touched->firstEnter.contacts[0].thisCollider->gameObject().name(), touched->name());
    heli->transform().SetPosition({0, 2, 0});
    // The skid undersides are now 1.4 m up, so a single step ends the contact without starting a
    // new one.
    Run(1);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:Ground", "exit:Ground"}));
    EXPECT_EQ(touched->calls, (std::vector<std::string>{"enter:Ground", "exit:Ground"}));
}

TEST_F(PhysicsScene, TriggerReportsEnterAndExitToBothObjectsForASpherePassingThroughABox) {
    Object* zone = Make("Zone", {0, 0, 0});
    Box(zone, {2, 2, 2})->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Object* ball = Make("Ball", {-3, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->velocity = {2, 0, 0};
    auto* ballLog = ball->AddComponent<ContactLog>();
    // Three seconds at 2 m/s carry the ball from x = -3 to 3. With its 0.5 m radius it overlaps
    // the zone, which spans -1 to 1, from x = -1.5 to 1.5.
    Run(150);
    EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"trigger-enter:Ball", "trigger-exit:Ball"}));
    EXPECT_EQ(ballLog->calls, (std::vector<std::string>{"trigger-enter:Zone", "trigger-exit:Zone"}));
    EXPECT_NEAR(ball->transform().position().x, 3.0f, 1e-3f) << "a trigger does not stop anything";
}

TEST_F(PhysicsScene, RaycastsHitTheNearestRespectTheLimitAndSkipMaskedLayers) {
    Object* wall = Make("Wall", {0, 0, 10});
    Box(wall, {10, 10, 1});
    Object* post = Make("Post", {0, 0, 5});
    BoxCollider* postBox = Box(post, {1, 1, 1});
    post->SetLayer(4);
    Object* hidden = Make("Hidden", {0, 0, 2});
    Box(hidden, {1, 1, 1});
    hidden->SetLayer(kIgnoreRaycastLayer);
    Ray ray{{0, 0, 0}, Vec3::Forward()};

    RaycastHit hit;
    // No frame has run yet, so the query itself has to bring the new colliders into the
    // simulation.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, postBox);
    // The post is 1 m thick around z = 5, so its front face is at 4.5. The hidden box at 1.5 is
    // nearer but masked by default.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit.transform, &post->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The limit ends 0.1 m short of the post.
    EXPECT_FALSE(Physics::Raycast(ray, 4.4f, kDefaultRaycastLayers, hit));
    // Clearing bit 4 masks the post's layer, so the ray goes on to the wall behind it.
    ASSERT_TRUE(Physics::Raycast(ray, INFINITY, kDefaultRaycastLayers & ~(1u << 4), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    ASSERT_TRUE(Physics::Raycast(ray, INFINITY, kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Hidden");
}

TEST_F(PhysicsScene, RemovingTheRigidbodyMidFlightLeavesStaticGeometry) {
    Ground();
    Object* part = Make("Part", {0, 20, 0});
    Box(part, {2, 1, 2});
    auto* body = part->AddComponent<Rigidbody>();
    Run(10);
    // Destroys only the component; the object and its collider stay in the world.
    world.Destroy(body);
    Run(1);
    // Read after a further step, so that the removal has taken effect before the height is noted
    // for the exact comparison below.
    float stoppedAt = part->transform().position().y;
    EXPECT_GT(stoppedAt, 15.0f);
    // The two half heights add up to 1 m, so the rider starts with a gap of 1 m and must come to
    // rest 1 m above the part's centre.
    Object* rider = Make("Rider", {0, stoppedAt + 2, 0});
    Box(rider, Vec3::One());
    rider->AddComponent<Rigidbody>();
    auto* log = rider->AddComponent<ContactLog>();
    Run(100);
    EXPECT_FLOAT_EQ(part->transform().position().y, stoppedAt);
    EXPECT_NEAR(rider->transform().position().y, stoppedAt + 1.0f, 0.02f);
    EXPECT_EQ(log->calls, std::vector<std::string>{"enter:Part"});
}

TEST_F(PhysicsScene, KinematicBodiesAndMovedStaticCollidersPushDynamicBodies) {
    // The second pass leaves out the Rigidbody, so the bus is a static collider moved by its
    // transform and must push in the same way.
    for (bool kinematic : {true, false}) {
        World local;
        Object* target = local.CreateObject("Target");
        target->AddComponent<BoxCollider>();
        auto* body = target->AddComponent<Rigidbody>();
        body->useGravity = false;
        auto* log = target->AddComponent<ContactLog>();
        Object* bus = local.CreateObject("Bus");
        bus->transform().SetPosition({-2, 0, 0});
        bus->AddComponent<BoxCollider>()->size = {1, 4, 4};
        if (kinematic) {
            bus->AddComponent<Rigidbody>()->isKinematic = true;
        }
        for (int i = 1; i <= 40; ++i) {
            // Moves 0.06 m before each step, which is 3 m/s. Code sets no velocity, so the speed
            // checked below has to come from the change of position.
            bus->transform().SetPosition({-2 + 3 * kStep * i, 0, 0});
            local.Frame(kStep);
        }
        // Shoved ahead at the bus's speed, the target may drift clear of it again afterwards.
        ASSERT_FALSE(log->calls.empty());
        EXPECT_EQ(log->calls[0], "enter:Bus") << kinematic;
        EXPECT_EQ(log->CountOf("enter:"), 1) << kinematic;
        EXPECT_NEAR(log->firstEnter.relativeVelocity.x, 3.0f, 0.1f) << kinematic;
        EXPECT_GT(body->velocity.x, 2.7f) << kinematic;
    }
}

TEST_F(PhysicsScene, DisablingColliderOrDestroyingObjectTakesItOutOfTheWorld) {
    Object* ground = Ground();
    Object* shelf = Make("Shelf", {0, 2, 0});
    BoxCollider* shelfBox = Box(shelf, {4, 0.2f, 4});
    // The underside is at 2.1 m, exactly the top of the shelf, so the box starts out in contact.
    Object* box = Make("Box", {0, 2.6f, 0});
    Box(box, Vec3::One());
    box->AddComponent<Rigidbody>();
    auto* log = box->AddComponent<ContactLog>();
    Run(20);
    // The box is resting by now and has to start falling again when its support vanishes.
    shelfBox->SetEnabled(false);
    // The drop of 2.1 m takes about 0.65 s of these 1.6 s.
    Run(80);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:Shelf", "exit:Shelf", "enter:Ground"}));
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);

    world.Destroy(ground);
    // Two seconds of free fall are close to 20 m, well past the -10 m checked below.
    Run(100);
    EXPECT_LT(box->transform().position().y, -10.0f);
    RaycastHit hit;
    // The ray runs from y = 50 down to -10, through where the shelf and the ground were, and stops
    // above the fallen box.
    EXPECT_FALSE(Physics::Raycast({{0, 50, 0}, Vec3::Down()}, 60, kAllLayers, hit));
}

TEST_F(PhysicsScene, StaticMeshColliderCarriesBodies) {
    Object* terrain = Make("Terrain", {0, 0, 0});
    // The mesh corners at 5 m end up at 10 m, so the box at 8 and the ray at -9 both miss the mesh
    // unless the scale is applied.
    terrain->transform().SetLocalScale({2, 1, 2});
    auto* mesh = terrain->AddComponent<MeshCollider>();
    // Both triangles are wound so that the cross product of their edges, taken in index order,
    // points up.
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    Object* box = Make("Box", {8, 2, 8});
    Box(box, Vec3::One());
    box->AddComponent<Rigidbody>();
    Run(100);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f) << "the scaled mesh reaches out to 10 m";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{-9, 5, -9}, Vec3::Down()}, hit));
    EXPECT_EQ(hit.collider, mesh);
}

TEST_F(PhysicsScene, LayersFromObjectsDecideWhatCollides) {
    Ground();
    Object* ghost = Make("Ghost", {0, 2, 0});
    ghost->SetLayer(9);
    Box(ghost, Vec3::One());
    ghost->AddComponent<Rigidbody>();
    Physics::IgnoreLayerCollision(0, 9);
    // Asked with the layers swapped, since the setting belongs to the pair and not to an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 0));
    Run(100);
    EXPECT_LT(ghost->transform().position().y, -5.0f);
}

TEST_F(PhysicsScene, StillCollidersAreNotReadAgainWhileMovedRelayeredAndRefreshedOnesAre) {
    PhysicsSystem& physics = world.GetSystem<PhysicsSystem>();
    std::vector<BoxCollider*> blocks;
    for (int i = 0; i < 50; ++i) {
        // The row stands at z = 20, clear of the vertical ray cast at the origin below.
        blocks.push_back(Box(Make("Block", {i * 10.0f, 0, 20}), {2, 2, 2}));
    }
    Run(1);
    // The first step has to read every collider once.
    EXPECT_EQ(physics.collidersReadLastSync(), 50);
    Run(3);
    EXPECT_EQ(physics.collidersReadLastSync(), 0) << "nothing changed";

    RaycastHit hit;
    const Ray down{{0, 10, 0}, Vec3::Down()};
    blocks[7]->transform().SetPosition({0, 0, 0});
    ASSERT_TRUE(Physics::Raycast(down, hit)) << "a ray cast sees the move before the next step";
    EXPECT_EQ(hit.collider, blocks[7]);
    // The ray cast brought only the moved block up to date, not all 50.
    EXPECT_EQ(physics.collidersReadLastSync(), 1);

    blocks[7]->gameObject().SetLayer(kIgnoreRaycastLayer);
    // Block 7 stays at the origin from here on; its layer alone hides it from the rays that
    // follow.
    EXPECT_FALSE(Physics::Raycast(down, hit)) << "the new layer is masked";

    blocks[8]->transform().SetPosition({0, 0, 0});
    blocks[8]->size = {2, 8, 2};
    // size is a plain field, so the write is followed by an explicit Refresh to have the shape
    // read again.
    blocks[8]->Refresh();
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.collider, blocks[8]);
    // The top is at 8 / 2 = 4 m, so a ray from 10 m travels 6 m; the old size would give 9 m.
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f) << "the refreshed size, 4 m above the centre";
    Run(1);
    // The ray cast already took in the change, so the step after it finds nothing left to read.
    EXPECT_EQ(physics.collidersReadLastSync(), 0);
}

TEST_F(PhysicsScene, AMovedObjectHasItsEnabledCollidersReadAgainAsTheyAreSwitchedOnAndOff) {
    PhysicsSystem& physics = world.GetSystem<PhysicsSystem>();
    Object* block = Make("Block", {0, 0, 0});
    BoxCollider* low = Box(block, {2, 2, 2});
    BoxCollider* high = Box(block, {2, 2, 2}, {0, 4, 0});
    low->SetEnabled(false);
    Run(1);
    block->transform().SetPosition({10, 0, 0});
    Run(1);
    EXPECT_EQ(physics.collidersReadLastSync(), 1) << "only the enabled one";
    low->SetEnabled(true);
    // A step between switching on and moving uses up the read caused by the switch, so the count
    // of 2 below comes from the move alone.
    Run(1);
    block->transform().SetPosition({20, 0, 0});
    Run(1);
    EXPECT_EQ(physics.collidersReadLastSync(), 2);
    low->SetEnabled(false);
    high->SetEnabled(false);
    Run(1);
    block->transform().SetPosition({30, 0, 0});
    Run(1);
    // Moving an object whose colliders are all disabled costs no reads.
    EXPECT_EQ(physics.collidersReadLastSync(), 0);
    high->SetEnabled(true);
    // Switched on and moved with no step in between, so the ray cast has to take in both changes
    // at once.
    block->transform().SetPosition({40, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{40, 10, 0}, Vec3::Down()}, hit));
    EXPECT_EQ(hit.collider, high);
    // The upper box is centred 4 m up with its top at 5 m, so the ray from 10 m travels 5 m. The
    // lower box, still disabled, would have given 9 m.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

TEST_F(PhysicsScene, RaysBetweenStepsSeeBodiesMovedAndSwitchedOnAndOffByCode) {
    Object* lift = Make("Lift", {10, 0, 0});
    Box(lift, Vec3::One());
    lift->AddComponent<Rigidbody>()->isKinematic = true;
    Object* crate = Make("Crate", {20, 0, 0});
    Box(crate, Vec3::One());
    // Gravity is off so that the crate stays exactly where the code puts it and the distances
    // below hold.
    crate->AddComponent<Rigidbody>()->useGravity = false;
    Run(2);

    const Ray down{{0, 10, 0}, Vec3::Down()};
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(down, hit));
    // One kinematic and one dynamic body go through the same sequence, as both must follow the
    // transform between steps.
    for (Object* o : {lift, crate}) {
        auto* body = o->GetComponent<Rigidbody>();
        o->transform().SetPosition({0, 0, 0});
        ASSERT_TRUE(Physics::Raycast(down, hit)) << o->name();
        EXPECT_EQ(hit.rigidbody, body) << o->name();
        // The top of the unit box is at 0.5 m, so the ray from 10 m travels 9.5 m; raised by 3 m,
        // it travels 6.5 m.
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f) << o->name();
        o->transform().SetPosition({0, 3, 0});
        ASSERT_TRUE(Physics::Raycast(down, hit)) << o->name() << " moved again before any step";
        EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << o->name();
        o->SetActive(false);
        EXPECT_FALSE(Physics::Raycast(down, hit)) << o->name() << " switched off";
        Run(1); // the step takes the body out of the simulation
        o->SetActive(true);
        ASSERT_TRUE(Physics::Raycast(down, hit)) << o->name() << " switched on again";
        EXPECT_EQ(hit.rigidbody, body) << o->name() << " is a body again, not static geometry";
        EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << o->name();
        // Clears the ray's path for the next body and for the final check.
        o->transform().SetPosition({40, 0, 0});
    }
    EXPECT_FALSE(Physics::Raycast(down, hit)) << "both moved away";
}

TEST_F(PhysicsScene, AStillKinematicBodyReadsBackNoVelocityAndTheCentreOfItsColliders) {
    Object* tile = Make("Tile", {0, 0, 0});
    auto* body = tile->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    // The child sits at the parent's origin, but its box is offset by 4 m, and that offset becomes
    // the body's centre of mass.
    Box(Make("Block", {0, 0, 0}, &tile->transform()), {2, 2, 2}, {4, 0, 0});
    Run(2);
    EXPECT_NEAR(body->centerOfMass.x, 4, 1e-5f);

    // Written by code while the transform stays still; the next step must overwrite both
    // velocities with zero.
    body->velocity = {3, 0, 0};
    body->angularVelocity = {0, 1, 0};
    Run(1);
    EXPECT_EQ(body->velocity, Vec3()) << "a still body has no velocity, whatever code wrote";
    EXPECT_EQ(body->angularVelocity, Vec3());

    Box(Make("Annex", {0, 0, 0}, &tile->transform()), {2, 2, 2}, {-4, 0, 0});
    Run(1);
    // Two equal boxes at 4 and -4 average to 0.
    EXPECT_NEAR(body->centerOfMass.x, 0, 1e-5f) << "the centre follows a collider added later";
    EXPECT_EQ(body->velocity, Vec3());
}

TEST_F(PhysicsScene, BadColliderSizesGetOneErrorLine) {
    Log::SetEchoToStderr(false);
    LogCapture log;
    Object* o = Make("Flat", {0, 0, 0});
    // The zero height gives a half extent of 0, which is refused.
    Box(o, {1, 0, 1});
    // Several steps run to show that the refused collider is not reported again in each of them.
    Run(5);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.All();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "box half extents must be positive")) << log.All();
    Log::SetEchoToStderr(true);
}

} // namespace
} // namespace physicstest
