#pragma once
// The rigid-body simulation behind the scene components: bodies made of shapes, stepped once per call, with
// contact and trigger events and ray casts. Plain data in and out (engine math types, ids, user data); the
// physics backend stays inside the module (PhysicsServerImpl.h and its .cpp files).
//
// Units: metres, seconds, kilograms, newtons. Angular velocities are in radians per second about the world
// axes; a positive component turns the same way as a positive angle about that axis in Quat::AngleAxis.

#include "engine/math/MathUtil.h"
#include "engine/math/Quat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Number of collision layers; a layer is 0..kLayerCount-1 and a layer mask has one bit per layer.
inline constexpr int kLayerCount = 32;
// A mask that selects every layer.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// How a body moves.
enum class BodyType : uint8_t {
    Static,    // never moves by itself; moving it by code sweeps it to the new pose over the next step
    Kinematic, // moved only by code, sweeping to each new pose over the next step and pushing dynamic bodies
    Dynamic,   // moved by gravity, forces and contacts
};

// Geometry of a shape.
enum class ShapeType : uint8_t {
    Box,     // a box of halfExtents around the shape's origin
    Sphere,  // a sphere of radius around the shape's origin
    Capsule, // a capsule of radius and total length height along axis, centred on the shape's origin
    Mesh,    // a triangle mesh; only on static and kinematic bodies
};

// How AddForce and AddRelativeForce read their vector.
enum class ForceMode : uint8_t {
    Force,          // newtons, acting over the next step
    Acceleration,   // m/s^2 whatever the mass, acting over the next step
    Impulse,        // newton-seconds, applied at the start of the next step
    VelocityChange, // m/s whatever the mass, applied at the start of the next step
};

// Whether ray casts see trigger shapes.
enum class TriggerQuery : uint8_t {
    Ignore,  // trigger shapes are transparent to the ray
    Collide, // trigger shapes stop the ray like solid ones
};

// A body, as handed out by PhysicsServer::CreateBody; 0 means none. Stale ids of destroyed bodies are
// refused.
struct BodyId {
    uint32_t index = 0;      // slot in the server's body table (a SlotMap), from 1; 0 for none
    uint32_t generation = 0; // the slot's generation when the body was made; 0 for none

    constexpr explicit operator bool() const { return index != 0; }
    constexpr bool operator==(const BodyId&) const = default;
};

// A shape of a body, as handed out by PhysicsServer::AddShape; 0 means none.
struct ShapeId {
    uint32_t index = 0;      // slot in the server's shape table (a SlotMap), from 1; 0 for none
    uint32_t generation = 0; // the slot's generation when the shape was made; 0 for none

    constexpr explicit operator bool() const { return index != 0; }
    constexpr bool operator==(const ShapeId&) const = default;
};

// A position and orientation.
struct Pose {
    Vec3 position;                    // metres
    Quat rotation = Quat::Identity(); // unit quaternion

    constexpr bool operator==(const Pose&) const = default;
};

// What a step leaves of a body's motion.
struct BodyMotion {
    Vec3 velocity;        // of the centre of mass, m/s
    Vec3 angularVelocity; // rad/s about the world axes
    Vec3 centerOfMass;    // in the body's frame, m
};

// Triangles for mesh shapes, shared between the shapes that use them.
struct TriangleMesh {
    std::vector<Vec3> vertices;    // positions in the shape's frame, metres
    std::vector<uint32_t> indices; // three vertex indices per triangle
};

// Everything that describes one shape. Sizes are final world sizes (scale already applied), in metres.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;          // geometry kind
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};       // box half size along each local axis, m, each > 0
    float radius = 0.5f;                      // sphere and capsule radius, m, > 0
    float height = 2.0f;                      // capsule length from tip to tip, m (at least 2 * radius)
    int axis = 1;                             // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const TriangleMesh> mesh; // mesh triangles
    Pose localPose;                           // placement in the body's frame
    bool isTrigger = false;                   // reports overlaps instead of colliding
    bool enabled = true;                      // a disabled shape neither collides, triggers nor stops rays
    int layer = 0;                            // collision layer, 0..31
    uint64_t userData = 0;                    // caller's handle, returned in events and hits
};

// Heaviest body the simulation takes, kg (a loaded lorry is 4e4 kg); heavier masses overflow its forces.
inline constexpr float kMaxBodyMass = 1e6f;

// Everything that describes a body when it is created.
struct BodyDesc {
    BodyType type = BodyType::Dynamic; // how it moves
    Pose pose;                         // placement of the body's frame in the world
    float mass = 1.0f;                 // kg, > 0 and at most kMaxBodyMass (used while dynamic)
    float linearDrag = 0.0f;           // 1/s: each step the velocity is scaled by 1 / (1 + linearDrag * dt)
    float angularDrag = 0.05f; // 1/s: each step the angular velocity is scaled by 1 / (1 + angularDrag * dt)
    bool useGravity = true;    // whether gravity accelerates the body
    uint64_t userData = 0;     // caller's handle, returned in events and hits
};

// Most contact points one contact event carries.
inline constexpr int kMaxContactPoints = 8;

// One point where two bodies touch.
struct ShapeContactPoint {
    Vec3 point;         // world position on the surface of body B, m
    Vec3 normal;        // world unit normal pointing from body B towards body A
    float separation{}; // distance between the surfaces along normal, m, negative when they overlap
    ShapeId shapeA;     // shape of body A at this point
    ShapeId shapeB;     // shape of body B at this point
};

// Whether a pair starts or stops touching.
enum class ContactPhase : uint8_t {
    Begin, // the pair touches now and did not touch after the previous step
    End,   // the pair touched after the previous step and does not now (or one side was removed or disabled)
};

// Two bodies that started or stopped touching during the last step. Bodies count as touching while their
// surfaces are within 2 cm (the distance from which the solver starts to act), so a resting pair never
// flickers.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Begin; // begin or end
    BodyId bodyA;                             // the body with the lower id
    BodyId bodyB;                             // the other body
    uint64_t bodyUserDataA = 0;               // user data of body A
    uint64_t bodyUserDataB = 0;               // user data of body B
    ShapeId shapeA;                           // shape of A at the deepest point
    ShapeId shapeB;                           // shape of B at the deepest point
    uint64_t shapeUserDataA = 0;              // user data of shapeA
    uint64_t shapeUserDataB = 0;              // user data of shapeB
    // Velocity of A minus velocity of B, m/s. For Begin: before the solver acted on the impact (a box dropped
    // at 5 m/s onto the ground reports 5 m/s); for End: after the step.
    Vec3 relativeVelocity;
    int pointCount = 0;                                        // valid entries of points (0 for End)
    std::array<ShapeContactPoint, kMaxContactPoints> points{}; // where the bodies touch, deepest first
};

// A trigger shape that started or stopped overlapping another body (a body's solid shapes count together) or
// another trigger shape during the last step.
struct TriggerEvent {
    ContactPhase phase = ContactPhase::Begin; // enter or exit
    ShapeId triggerShape;                     // the trigger shape
    BodyId triggerBody;                       // its body
    uint64_t triggerShapeUserData = 0;        // user data of triggerShape
    uint64_t triggerBodyUserData = 0;         // user data of triggerBody
    ShapeId otherShape;              // the other body's shape at the deepest point, or the other trigger
    BodyId otherBody;                // the other body
    uint64_t otherShapeUserData = 0; // user data of otherShape
    uint64_t otherBodyUserData = 0;  // user data of otherBody
};

// The first shape a ray met.
struct RayHit {
    Vec3 point;                 // world position of the hit, m
    Vec3 normal;                // world unit surface normal at the hit
    float distance = 0;         // from the ray's origin, m
    BodyId body;                // body hit
    ShapeId shape;              // shape hit
    uint64_t bodyUserData = 0;  // user data of body
    uint64_t shapeUserData = 0; // user data of shape
};

class PhysicsServer {
public:
    PhysicsServer();
    ~PhysicsServer();
    PhysicsServer(const PhysicsServer&) = delete;
    PhysicsServer& operator=(const PhysicsServer&) = delete;

    // World gravity, m/s^2; (0, -9.81, 0) unless changed.
    void SetGravity(const Vec3& gravity);
    Vec3 GetGravity() const;

    // Whether shapes on layers a and b collide and trigger each other; every pair does unless changed. A
    // change re-files every body at the next step, so large scenes set their layers up before they are built.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    // A body with no shapes yet; an invalid description gets an error line and safe values.
    BodyId CreateBody(const BodyDesc& desc);
    // Removes the body and its shapes; pairs it touched get End events after the next step.
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;

    // Adds a shape; returns none (with an error line) when the body is unknown or the description is invalid.
    ShapeId AddShape(BodyId body, const ShapeDesc& desc);
    // Removes a shape; its pairs get End events after the next step.
    void RemoveShape(ShapeId shape);
    // Replaces every property of a shape; an invalid description gets an error line and leaves it unchanged.
    void UpdateShape(ShapeId shape, const ShapeDesc& desc);
    // Turns a shape on or off.
    void SetShapeEnabled(ShapeId shape, bool enabled);
    bool IsValid(ShapeId shape) const;
    // The shape's current description (a default one for an unknown shape).
    const ShapeDesc& GetShapeDesc(ShapeId shape) const;
    // The body a shape belongs to.
    BodyId GetShapeBody(ShapeId shape) const;

    BodyType GetBodyType(BodyId body) const;
    void SetBodyType(BodyId body, BodyType type);

    // Placement of the body's frame (not of its centre of mass). For dynamic bodies setting it teleports
    // them, keeping their velocity; kinematic and static bodies sweep to the new pose over the next step, so
    // that they push what is in the way and report how fast they moved.
    Pose GetPose(BodyId body) const;
    void SetPose(BodyId body, const Pose& pose);

    // Velocity of the centre of mass, m/s. Setting it only affects dynamic bodies; kinematic bodies report
    // the velocity of their last sweep.
    Vec3 GetVelocity(BodyId body) const;
    void SetVelocity(BodyId body, const Vec3& velocity);
    // Angular velocity, rad/s about the world axes.
    Vec3 GetAngularVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, const Vec3& angularVelocity);

    // Adds a push along world axes, collected until the next step (see ForceMode).
    void AddForce(BodyId body, const Vec3& force, ForceMode mode = ForceMode::Force);
    // Adds a push along the body's own axes, turned into world axes with the body's orientation at the start
    // of the next step (so code that turns the body before the step changes where it acts).
    void AddRelativeForce(BodyId body, const Vec3& force, ForceMode mode = ForceMode::Force);

    // Mass, kg (> 0); takes effect at once, the inertia following it.
    float GetMass(BodyId body) const;
    void SetMass(BodyId body, float mass);
    // Drag coefficients, 1/s (>= 0), see BodyDesc.
    float GetLinearDrag(BodyId body) const;
    void SetLinearDrag(BodyId body, float drag);
    float GetAngularDrag(BodyId body) const;
    void SetAngularDrag(BodyId body, float drag);
    bool GetUseGravity(BodyId body) const;
    void SetUseGravity(BodyId body, bool useGravity);

    // Centre of mass in the body's frame, m. Unless set it is the volume-weighted centre of the solid shapes.
    Vec3 GetCenterOfMass(BodyId body) const;
    void SetCenterOfMass(BodyId body, const Vec3& localCenter);
    // Goes back to the centre computed from the shapes.
    void ResetCenterOfMass(BodyId body);

    // Velocity, angular velocity and centre of mass at once, as the three getters give them: a step reads
    // them back for every moving body.
    BodyMotion GetMotion(BodyId body) const;

    // Advances the world by dt seconds in exactly one step, then fills the event lists. dt <= 0 does nothing.
    void Step(float dt);
    // Contact begin and end events of the last step, ordered by body ids.
    const std::vector<ContactEvent>& GetContactEvents() const;
    // Trigger enter and exit events of the last step, ordered by shape and body ids.
    const std::vector<TriggerEvent>& GetTriggerEvents() const;

    // First shape along the ray within maxDistance metres (INFINITY for no limit) whose layer is in
    // layerMask; sees every change made since the last step.
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHit& hit,
                 TriggerQuery triggers = TriggerQuery::Ignore);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
