// One physics step of a city: a helicopter (one dynamic body of 8 shapes) resting on a roof, 300 kinematic
// vehicles driving the streets, 3,000 static building boxes. The same scene runs through PhysicsServer and
// built directly on Bullet with the same world settings (the difference is the wrapper's own cost), and as
// scene objects with Rigidbody and collider components stepped by the world (what the scene layer adds on
// top).

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsServer.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using engine::Vec3;

// Seconds simulated by one Step of each scene. At 12 m/s a vehicle moves 0.24 m per step.
constexpr float kDt = 0.02f;
constexpr int kBuildings = 3000;
constexpr int kVehicles = 300;
// 3,000 buildings fill 54 rows of 55 and leave 30 in the last. The streets wrap at 55 * 20 = 1,100
// m.
constexpr int kGrid = 55;              // buildings per row of the grid
constexpr float kBlock = 20.0f;        // m from one building's centre to the next
constexpr float kVehicleSpeed = 12.0f; // m/s

// An axis-aligned box in world space, in metres. Bullet and ShapeDesc take the half extents as
// they are, the collider components take twice that.
struct Building {
    Vec3 center;
    Vec3 half;
};

// One helicopter shape in a form that all three scenes can translate. Only the sizes its type uses
// are filled in, the rest are zero. No part has a rotation, so a capsule's direction (along z) is
// set by each scene.
struct Part {
    engine::ShapeType type;
    Vec3 half;    // box half extents, m
    float radius; // sphere and capsule radius, m
    float height; // capsule length, m
    Vec3 at;      // position in the helicopter's frame, m
};

// The same list comes out on every call, so every scene gets the same city. Building 1 stands at x
// = 20, z = 0 and is 10 + 37 = 47 m tall with a half width of 7 m.
std::vector<Building> Buildings() {
    std::vector<Building> out;
    for (int i = 0; i < kBuildings; ++i) {
        int gx = i % kGrid;
        int gz = i / kGrid;
        float height = 10.0f + static_cast<float>((i * 37) % 50);
        // Half widths run 6, 7, 8 m in turn, so neighbours on the 20 m grid keep a gap of at least
        // 5 m.
        float half = 6.0f + static_cast<float>((i * 13) % 3);
        // The centre lies at half the height, which puts each base on y = 0.
        out.push_back({{gx * kBlock, height * 0.5f, gz * kBlock}, {half, height * 0.5f, half}});
    }
    return out;
}

// Fuselage, cabin, tail boom, fin, two skids, two skid struts.
const std::vector<Part>& HelicopterParts() {
    // Built on the first call and shared afterwards. The skids' centres are 0.1 m up with a radius
    // of 0.1 m, so their undersides are at y = 0 and the body's origin can be placed straight on
    // the roof.
    static const std::vector<Part> parts = {
        {engine::ShapeType::Box, {1.0f, 0.8f, 2.0f}, 0, 0, {0, 1.4f, 0}},
        {engine::ShapeType::Sphere, {}, 1.0f, 0, {0, 1.5f, 1.8f}},
        {engine::ShapeType::Box, {0.2f, 0.2f, 2.5f}, 0, 0, {0, 1.6f, -4.0f}},
        {engine::ShapeType::Box, {0.1f, 0.7f, 0.4f}, 0, 0, {0, 2.2f, -6.2f}},
        {engine::ShapeType::Capsule, {}, 0.1f, 3.6f, {-0.9f, 0.1f, 0}},
        {engine::ShapeType::Capsule, {}, 0.1f, 3.6f, {0.9f, 0.1f, 0}},
        {engine::ShapeType::Box, {0.05f, 0.3f, 0.05f}, 0, 0, {-0.9f, 0.45f, 0}},
        {engine::ShapeType::Box, {0.05f, 0.3f, 0.05f}, 0, 0, {0.9f, 0.45f, 0}},
    };
    return parts;
}

// Vehicle i drives along the street between rows (or columns) of buildings, wrapping round the city.
Vec3 VehiclePosition(int i, int step) {
    // The position depends on i and step alone, so scenes given the same step number have their
    // vehicles in the same places, with no state to keep in line.
    float length = kGrid * kBlock;
    float along = static_cast<float>((i * 97) % 1000) + kVehicleSpeed * kDt * static_cast<float>(step);
    // Takes off whole laps. The cast truncates, which works as a floor because along is never
    // negative here. Vehicle 10 starts at 970 m; at step 542 it has reached 1,100.08 m and is put
    // back at 0.08 m.
    along -= length * static_cast<float>(static_cast<int>(along / length));
    // Buildings are centred on multiples of 20 m, so the extra half block puts the street midway
    // between two rows: vehicle 1 drives at x = 30.
    float street = (static_cast<float>(i % kGrid) + 0.5f) * kBlock;
    // Even vehicles drive along x and odd ones along z. A height of 0.75 m is half the box's
    // height, so it stands on the ground.
    return i % 2 == 0 ? Vec3{along, 0.75f, street} : Vec3{street, 0.75f, along};
}

// The roof the helicopter rests on.
Vec3 Helipad(const std::vector<Building>& buildings) {
    // Building 560, the eleventh in the eleventh row, away from the city's edges. It is centred on
    // x = 200, z = 200, 30 m tall and 16 m wide, so the helicopter starts at (200, 30, 200).
    const Building& b = buildings[kGrid * 10 + 10];
    return {b.center.x, b.center.y + b.half.y, b.center.z};
}

// The city built through PhysicsServer. It keeps only the ids it needs later: the vehicles to move
// them and the helicopter to push it.
struct WrapperScene {
    engine::PhysicsServer physics;
    engine::BodyId helicopter;
    std::vector<engine::BodyId> vehicles;

    WrapperScene() {
        std::vector<Building> buildings = Buildings();
        for (const Building& b : buildings) {
            engine::BodyDesc d;
            d.type = engine::BodyType::Static;
            d.pose.position = b.center;
            engine::ShapeDesc s;
            s.halfExtents = b.half;
            physics.AddShape(physics.CreateBody(d), s);
        }
        for (int i = 0; i < kVehicles; ++i) {
            engine::BodyDesc d;
            d.type = engine::BodyType::Kinematic;
            d.pose.position = VehiclePosition(i, 0);
            engine::ShapeDesc s;
            s.halfExtents = {1.0f, 0.75f, 2.0f};
            engine::BodyId v = physics.CreateBody(d);
            physics.AddShape(v, s);
            vehicles.push_back(v);
        }
        // The body type stays at the descriptor's default, unlike the buildings and vehicles
        // above, which set theirs.
        engine::BodyDesc d;
        d.pose.position = Helipad(buildings);
        d.mass = 1500;
        helicopter = physics.CreateBody(d);
        for (const Part& p : HelicopterParts()) {
            engine::ShapeDesc s;
            s.type = p.type;
            s.halfExtents = p.half;
            s.radius = p.radius;
            s.height = p.height;
            // Axis 2 is z, the direction the skids run. It has to agree with btCapsuleShapeZ in
            // RawScene and direction = 2 in ComponentScene, or the scenes would no longer hold the
            // same helicopter.
            s.axis = 2;
            s.localPose.position = p.at;
            physics.AddShape(helicopter, s);
        }
    }

    // Moves the vehicles and applies the lift before stepping, so that this step sees both.
    // RawScene and ComponentScene keep the same order, which their comparison depends on.
    void Step(int step) {
        for (int i = 0; i < kVehicles; ++i) {
            physics.SetPose(vehicles[i], {VehiclePosition(i, step), engine::Quat::Identity()});
        }
        // 13,500 N on 1,500 kg is 9 m/s² upwards, a little less than gravity, so the skids stay
        // pressed on the roof and their contacts are solved in each step.
        physics.AddRelativeForce(helicopter, {0, 1500 * 9.0f, 0});
        physics.Step(kDt);
    }
};

btVector3 Bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// Owns everything Bullet only points to. Members are destroyed in reverse order, so the bodies go
// before their shapes, and the world before the solver, broadphase and dispatcher it uses. Keep
// the declarations in this order.
struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> vehicles;
    btRigidBody* helicopter = nullptr;

    // Makes and owns the body but leaves adding it to the world to the caller, because a vehicle's
    // kinematic flag must be set first: addRigidBody picks the collision group from the flags.
    // With no motion state, the start transform in info places the body.
    btRigidBody* Add(float mass, btCollisionShape* shape, const Vec3& at, const btVector3& inertia) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(Bt(at));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        return bodies.back().get();
    }

    RawScene() {
        // Clears Bullet's default flag for a contact breaking threshold relative to shape size, so
        // one fixed threshold applies to every pair.
        dispatcher.setDispatcherFlags(0);
        // Bounding boxes are refreshed for active bodies only, which spares a pass over 3,000
        // buildings in each step. Whatever is moved by hand must therefore stay active.
        world.setForceUpdateAllAabbs(false);
        std::vector<Building> buildings = Buildings();
        for (const Building& b : buildings) {
            shapes.push_back(std::make_unique<btBoxShape>(Bt(b.half)));
            world.addRigidBody(Add(0, shapes.back().get(), b.center, {0, 0, 0}));
        }
        for (int i = 0; i < kVehicles; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.0f, 0.75f, 2.0f)));
            btRigidBody* v = Add(0, shapes.back().get(), VehiclePosition(i, 0), {0, 0, 0});
            v->setCollisionFlags(v->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps the vehicle active. A body of mass 0 would otherwise be put to sleep, and its
            // bounding box would stay behind in the broadphase while the vehicle drove on.
            v->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(v);
            vehicles.push_back(v);
        }
        auto compound = std::make_unique<btCompoundShape>();
        for (const Part& p : HelicopterParts()) {
            if (p.type == engine::ShapeType::Box) {
                shapes.push_back(std::make_unique<btBoxShape>(Bt(p.half)));
            } else if (p.type == engine::ShapeType::Sphere) {
                shapes.push_back(std::make_unique<btSphereShape>(p.radius));
            } else {
                // Bullet's capsule height leaves out the round ends, while Part gives the whole
                // length: 3.6 - 2 * 0.1 = 3.4 m.
                shapes.push_back(std::make_unique<btCapsuleShapeZ>(p.radius, p.height - 2 * p.radius));
            }
            btTransform local;
            local.setIdentity();
            local.setOrigin(Bt(p.at));
            compound->addChildShape(local, shapes.back().get());
        }
        btVector3 inertia;
        // Bullet takes the body's origin as its centre of mass, so here it lies at skid level. The
        // inertia has to be worked out after all the children are in.
        compound->calculateLocalInertia(1500, inertia);
        helicopter = Add(1500, compound.get(), Helipad(buildings), inertia);
        helicopter->setActivationState(DISABLE_DEACTIVATION);
        // Must come after Add, which reads the pointer that this move empties. The shape itself
        // stays where it is, so the body's pointer remains good.
        shapes.push_back(std::move(compound));
        world.addRigidBody(helicopter);
    }

    ~RawScene() {
        // The bodies are destroyed before the world, which would be left with dangling pointers to
        // them if they were not removed here.
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }

    void Step(int step) {
        for (int i = 0; i < kVehicles; ++i) {
            vehicles[i]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), Bt(VehiclePosition(i, step))));
        }
        // Bullet takes the force in world axes, so it is turned by the body's rotation to match
        // AddRelativeForce. Bullet clears forces after each step, hence the call every time.
        helicopter->applyCentralForce(
            quatRotate(helicopter->getWorldTransform().getRotation(), btVector3(0, 1500 * 9.0f, 0)));
        // With zero substeps allowed, Bullet makes exactly one step of the length given and
        // carries no time over to the next call.
        world.stepSimulation(kDt, 0, kDt);
    }
};

// The same city as scene objects. A building has a collider and no Rigidbody, a vehicle has both,
// and the helicopter's shapes are child objects under a single Rigidbody.
struct ComponentScene {
    engine::World world;
    std::vector<engine::Transform*> vehicles;
    engine::Rigidbody* helicopter = nullptr;

    ComponentScene() {
        std::vector<Building> buildings = Buildings();
        for (const Building& b : buildings) {
            engine::Object* o = world.CreateObject("Building");
            o->transform().SetPosition(b.center);
            o->AddComponent<engine::BoxCollider>()->size = b.half * 2;
        }
        for (int i = 0; i < kVehicles; ++i) {
            engine::Object* o = world.CreateObject("Vehicle");
            o->transform().SetPosition(VehiclePosition(i, 0));
            // Full size, twice the half extents of 1, 0.75 and 2 m used in the other scenes.
            o->AddComponent<engine::BoxCollider>()->size = {2.0f, 1.5f, 4.0f};
            o->AddComponent<engine::Rigidbody>()->isKinematic = true;
            vehicles.push_back(&o->transform());
        }
        engine::Object* heli = world.CreateObject("Helicopter");
        heli->transform().SetPosition(Helipad(buildings));
        helicopter = heli->AddComponent<engine::Rigidbody>();
        helicopter->mass = 1500;
        for (const Part& p : HelicopterParts()) {
            engine::Object* part = world.CreateObject("Part", &heli->transform());
            part->transform().SetLocalPosition(p.at);
            if (p.type == engine::ShapeType::Box) {
                part->AddComponent<engine::BoxCollider>()->size = p.half * 2;
            } else if (p.type == engine::ShapeType::Sphere) {
                part->AddComponent<engine::SphereCollider>()->radius = p.radius;
            } else {
                auto* c = part->AddComponent<engine::CapsuleCollider>();
                c->radius = p.radius;
                // The whole length including the round ends, as in Part, so nothing is subtracted
                // here.
                c->height = p.height;
                c->direction = 2;
            }
        }
    }

    void Step(int step) {
        for (int i = 0; i < kVehicles; ++i) {
            vehicles[i]->SetPosition(VehiclePosition(i, step));
        }
        helicopter->AddRelativeForce({0, 1500 * 9.0f, 0});
        // Runs a whole world frame of the same 0.02 s, so the time includes the world's other work
        // as well as the physics.
        world.Frame(kDt);
    }
};

// Scene needs a default constructor and Step(int). Building it and the first 50 steps, one
// simulated second, are not timed.
template <class Scene>
void BM_CityStep(benchmark::State& state) {
    Scene scene;
    int step = 0;
    // Settle the helicopter on its roof and let the broadphase reach its steady state first.
    for (; step < 50; ++step) {
        scene.Step(step);
    }
    for (auto _ : state) {
        // The count carries on from the settling steps, so the vehicles drive on without a jump
        // back.
        scene.Step(step++);
    }
}

// Both scenes stepped in turn, each step timed, so that a busy machine slows both alike; the counters give
// the mean step of each and the wrapper's extra time as a share of Bullet's.
void BM_CityStepOverhead(benchmark::State& state) {
    WrapperScene wrapper;
    RawScene raw;
    int step = 0;
    for (; step < 50; ++step) {
        wrapper.Step(step);
        raw.Step(step);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration wrapperTime{};
    Clock::duration rawTime{};
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        // Both scenes get the same step number and so the same vehicle positions. The middle clock
        // reading ends one measurement and starts the other.
        wrapper.Step(step);
        Clock::time_point t1 = Clock::now();
        raw.Step(step);
        Clock::time_point t2 = Clock::now();
        wrapperTime += t1 - t0;
        rawTime += t2 - t1;
        ++step;
    }
    double n = static_cast<double>(state.iterations());
    double w = std::chrono::duration<double, std::micro>(wrapperTime).count() / n;
    double r = std::chrono::duration<double, std::micro>(rawTime).count() / n;
    state.counters["wrapper_us"] = w;
    state.counters["bullet_us"] = r;
    // 550 µs against 500 µs gives 10; a negative figure means the wrapper's steps were the faster
    // ones. The benchmark's own time covers both scenes and the clock readings, so the counters
    // are the result to read.
    state.counters["overhead_pct"] = 100.0 * (w - r) / r;
}

// A ray cast between steps, as the chase camera and the autopilot's probes cast several a frame, over the
// city of components with nothing moved since the last ray: it costs the ray itself, not a visit to each of
// the 301 bodies.
void BM_RayBetweenSteps(benchmark::State& state) {
    ComponentScene scene;
    for (int step = 0; step < 50; ++step) {
        scene.Step(step);
    }
    engine::PhysicsSystem& physics = scene.world.GetSystem<engine::PhysicsSystem>();
    // Starts 20 m above the settled helicopter and reaches 100 m. If it sits level, the ray meets
    // the fuselage top, 2.2 m above the origin, after about 17.8 m.
    const engine::Ray down{scene.helicopter->transform().position() + Vec3(0, 20, 0), Vec3::Down()};
    for (auto _ : state) {
        engine::RaycastHit hit;
        // The hit is not used, so the result is passed on here to keep the compiler from dropping
        // the call.
        benchmark::DoNotOptimize(
            physics.Raycast(down, 100, engine::kAllLayers, hit, engine::TriggerQuery::Ignore));
    }
}

BENCHMARK_TEMPLATE(BM_CityStep, WrapperScene)->Name("PhysicsCityStep/Wrapper")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_CityStep, RawScene)->Name("PhysicsCityStep/RawBullet")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityStepOverhead)->Name("PhysicsCityStep/Overhead")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_CityStep, ComponentScene)
    ->Name("PhysicsCityStep/Components")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayBetweenSteps)->Name("PhysicsRayBetweenSteps/Components")->Unit(benchmark::kMicrosecond);

} // namespace
