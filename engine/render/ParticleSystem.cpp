/*
 * Simulates short-lived particles kept in one vector in order of birth. Update moves the living
 * and removes the dead, then turns the rate into whole births, and last checks whether the object
 * can be destroyed. Start, Play and Update all give birth through Emit, which applies the
 * maxParticles cap and leaves a particle's first state to Spawn. Spawn, Update and WorldPosition
 * must agree on the space positions are kept in, which worldSpace selects.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

ROTOR_REFLECT(ParticleSystem) {
    ROTOR_FIELD(emit, "emission on or off; living particles go on either way");
    ROTOR_FIELD(minParticleSize, "smallest size at birth, metres");
    ROTOR_FIELD(maxParticleSize, "largest size at birth, metres");
    ROTOR_FIELD(rate, "particles born per second of game time while emitting");
    ROTOR_FIELD(burst, "particles born at once when the emitter starts");
    ROTOR_FIELD(duration, "seconds of emission after starting; 0 emits as long as emit is on");
    ROTOR_FIELD(minLifetime, "shortest life, seconds");
    ROTOR_FIELD(maxLifetime, "longest life, seconds");
    ROTOR_FIELD(startVelocity, "velocity at birth in the object's axes, metres per second");
    ROTOR_FIELD(randomVelocity, "up to this much added per axis at random, metres per second");
    ROTOR_FIELD(emitterSize, "births spread over a box of this size around the object, metres");
    ROTOR_FIELD(acceleration, "constant acceleration in world axes, metres per second squared");
    ROTOR_FIELD(sizeGrow, "growth per second of life, as a fraction of the start size");
    ROTOR_FIELD(angularVelocity, "spin in the view plane, degrees per second");
    ROTOR_FIELD(colorOverLife, "colours evenly spaced over each particle's life");
    ROTOR_FIELD(worldSpace, "particles stay where born when the object moves");
    ROTOR_FIELD(maxParticles, "births stop while this many live");
    ROTOR_FIELD(autoDestruct, "remove the object once emission has ended and every particle died");
    ROTOR_FIELD(material, "how particles are drawn; none draws soft white dots");
    ROTOR_METHOD(Play);
    ROTOR_METHOD(Stop);
    ROTOR_METHOD(Clear);
    ROTOR_METHOD(Emit);
}

void ParticleSystem::Awake() {
    // An own generator, seeded once from the game's, keeps runs repeatable without particles drawing from the
    // game's sequence every frame.
    random_.Seed(world().random().NextUInt());
}

void ParticleSystem::Start() {
    if (emit) {
        Emit(burst);
    }
}

void ParticleSystem::Play() {
    emit = true;
    // Without this reset a timed emitter that has run out would count as ended again at once.
    // Living particles stay and take up room under maxParticles when the burst is born.
    sinceStart_ = 0;
    owed_ = 0;
    Emit(burst);
}

void ParticleSystem::Stop() {
    emit = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

bool ParticleSystem::EmissionEnded() const {
    // Without a duration, only an emitter with a burst and no rate ends by itself. With rate,
    // burst and duration all 0 it does not end while emit is on, so autoDestruct leaves an object
    // alone that is fed by Emit calls.
    const bool timedOut = duration > 0 ? sinceStart_ >= duration : (rate <= 0 && burst > 0);
    return !emit || timedOut;
}

bool ParticleSystem::isAlive() const {
    return !particles_.empty() || !EmissionEnded();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Spawn();
    }
}

void ParticleSystem::Spawn() {
    const Transform& t = transform();
    auto spread = [&](float half) { return half > 0 ? random_.Range(-half, half) : 0.0f; };
    const Vec3 offset{spread(emitterSize.x * 0.5f), spread(emitterSize.y * 0.5f),
                      spread(emitterSize.z * 0.5f)};
    Vec3 velocity = t.TransformDirection(startVelocity) +
                    Vec3{spread(randomVelocity.x), spread(randomVelocity.y), spread(randomVelocity.z)};
    Particle p{};
    if (worldSpace) {
        p.position = t.TransformPoint(offset);
    } else {
        p.position = offset;
        // Start velocity and spread were summed in world axes, so the sum is turned into the
        // object's axes to match the stored position.
        velocity = t.InverseTransformDirection(velocity);
    }
    p.velocity = velocity;
    p.startSize =
        random_.Range(std::min(minParticleSize, maxParticleSize), std::max(minParticleSize, maxParticleSize));
    p.size = p.startSize;
    // The floor of a millisecond keeps Update from dividing by zero when it works out the fraction
    // of life.
    p.lifetime = std::max(
        random_.Range(std::min(minLifetime, maxLifetime), std::max(minLifetime, maxLifetime)), 1e-3f);
    p.rotation = random_.Range(0.0f, 360.0f);
    p.color = ColorAt(0);
    particles_.push_back(p);
}

Color ParticleSystem::ColorAt(float f) const {
    if (colorOverLife.empty()) {
        return Color::White();
    }
    if (colorOverLife.size() == 1) {
        return colorOverLife[0];
    }
    // With three colours, f = 0.75 gives x = 1.5, so i = 1 and the result is halfway between the
    // second and third. At f = 1, x is 2 and i is held at 1, which keeps i + 1 inside the list and
    // yields the last colour.
    const float x = Clamp01(f) * static_cast<float>(colorOverLife.size() - 1);
    const size_t i = std::min(static_cast<size_t>(x), colorOverLife.size() - 2);
    return Color::Lerp(colorOverLife[i], colorOverLife[i + 1], x - static_cast<float>(i));
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    Vec3 accel = acceleration;
    if (!worldSpace) {
        accel = transform().InverseTransformDirection(acceleration);
    }
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
        p.velocity += accel * dt;
        // Size follows from age, not from the last size, so growth is linear; a sizeGrow of -0.5
        // reaches 0 after 2 seconds and stays there.
        p.size = p.startSize * std::max(0.0f, 1 + sizeGrow * p.age);
        p.rotation += angularVelocity * dt;
        p.color = ColorAt(p.age / p.lifetime);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // Births come after the ageing step, so a new particle is first shown at age 0. At rate 10 and
    // steps of 0.016 s, owed_ gains 0.16 a frame; the seventh frame reaches 1.12, gives one birth
    // and carries 0.12 on. Births refused by the cap are dropped, not owed.
    if (!EmissionEnded()) {
        sinceStart_ += dt;
        owed_ += rate * dt;
        const int n = static_cast<int>(owed_);
        owed_ -= static_cast<float>(n);
        Emit(n);
    }
    if (autoDestruct && !isAlive()) {
        world().Destroy(&gameObject());
    }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

} // namespace engine
