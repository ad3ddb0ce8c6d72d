/*
 * Turns the object towards its target in LateUpdate, either at once or by a share of the remaining
 * angle, so an eased turn slows as it closes in.
 */
#include "game/cameras/SmoothLookAt.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

ROTOR_REFLECT(SmoothLookAt) {
    ROTOR_FIELD(target, "what the object faces");
    ROTOR_FIELD(damping, "easing rate when smooth, per second");
    ROTOR_FIELD(smooth, "ease towards the target");
}

void SmoothLookAt::LateUpdate() {
    if (!target) {
        return;
    }
    engine::Transform& self = transform();
    const engine::Vec3 to = target->transform().position() - self.position();
    // At nearly the same position there is no direction to face, so the rotation is kept.
    if (to.Length() < 1e-4f) {
        return;
    }
    if (!smooth) {
        self.LookAt(target->transform());
        return;
    }
    const engine::Quat aim = engine::Quat::LookRotation(to, engine::Vec3::Up());
    // Damping 6 at 0.02 s covers 0.12 of the way; the upper limit keeps a long frame from
    // overshooting.
    const float t = std::clamp(engine::Time::deltaTime() * damping, 0.0f, 1.0f);
    self.SetRotation(engine::Quat::Slerp(self.rotation(), aim, t));
}

} // namespace game
