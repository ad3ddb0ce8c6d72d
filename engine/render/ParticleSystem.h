#pragma once
// A particle emitter with a small CPU simulation in game time: particles are born at the object (within an
// optional box), fly with a start velocity plus random spread under a constant acceleration, grow, change
// colour over their life and die; the renderer draws them as camera-facing squares. An emitter can burst once
// and then remove its object when the last particle has died (explosions, dust puffs).

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

struct Particle {
    Vec3 position;   // world metres (or the object's space when not worldSpace)
    Vec3 velocity;   // metres per second, same space
    float startSize; // edge length at birth, metres
    float size;      // edge length now, metres
    float age;       // seconds since birth
    float lifetime;  // seconds it lives
    float rotation;  // turn in the view plane, degrees
    Color color;     // colour now
};

class ParticleSystem : public Behaviour {
    ROTOR_COMPONENT(ParticleSystem, Behaviour)
public:
    bool emit = true;             // emission on or off; living particles go on either way
    float minParticleSize = 0.5f; // smallest size at birth, metres
    float maxParticleSize = 1;    // largest size at birth, metres
    float rate = 10;              // particles born per second of game time while emitting
    int burst = 0;                // particles born at once when the emitter starts
    float duration = 0;           // seconds of emission after starting; 0 emits as long as emit is on
    float minLifetime = 1;        // shortest life, seconds
    float maxLifetime = 2;        // longest life, seconds
    Vec3 startVelocity{0, 1, 0};  // velocity at birth in the object's axes, metres per second
    Vec3 randomVelocity{0.2f, 0.2f, 0.2f}; // up to this much added per axis at random, metres per second
    Vec3 emitterSize;                      // births spread over a box of this size around the object, metres
    Vec3 acceleration;                     // constant acceleration in world axes (gravity, buoyancy), m/s^2
    float sizeGrow = 0;                    // growth per second of life, as a fraction of the start size
    float angularVelocity = 0;             // spin in the view plane, degrees per second
    std::vector<Color> colorOverLife{Color::White(), Color{1, 1, 1, 0}}; // evenly spaced over each life
    bool worldSpace = true;             // particles stay where born when the object moves
    int maxParticles = 1000;            // births stop while this many live
    bool autoDestruct = false;          // remove the object once emission has ended and every particle died
    std::shared_ptr<Material> material; // how particles are drawn; null draws soft white dots

    // Births count particles now, wherever emission stands.
    void Emit(int count);
    // Removes every living particle.
    void Clear();
    // Emission restarts: burst again, duration counted from now.
    void Play();
    // Emission stops; living particles finish their lives.
    void Stop();
    // True while emitting or while particles live.
    bool isAlive() const;
    // Living particles.
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // The living particles, oldest first.
    const std::vector<Particle>& particles() const { return particles_; }
    // The particles' positions in world metres (converting from the object's space when not worldSpace).
    Vec3 WorldPosition(const Particle& p) const;
    // The colour a particle has at a fraction of its life (0 birth, 1 death).
    Color ColorAt(float lifeFraction) const;

private:
    void Awake();
    void Start();
    void Update();
    void Spawn();
    // Emission is over for good: a burst-only or timed emitter that has run its course, or emit switched off.
    bool EmissionEnded() const;

    std::vector<Particle> particles_;
    Random random_;
    float sinceStart_ = 0; // seconds of emission so far
    float owed_ = 0;       // fractional particles carried between frames
};

} // namespace engine
