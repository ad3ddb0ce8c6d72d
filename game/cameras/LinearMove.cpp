/*
 * Each physics step moves the object by speed times the fixed step, one axis after another,
 * writing straight to the transform. At 2 m/s and a step of 0.02 s an axis advances 0.04 m.
 */
#include "game/cameras/LinearMove.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

ROTOR_REFLECT(LinearMove) {
    ROTOR_FIELD(linearSpeed, "slide speed per axis, m/s");
    ROTOR_FIELD(isLocal, "slide along the parent's axes");
}

void LinearMove::FixedUpdate() {
    engine::Transform& t = transform();
    const float step = engine::Time::fixedDeltaTime();
    const std::pair<float, engine::Vec3> axes[] = {{linearSpeed.z, engine::Vec3::Forward()},
                                                   {linearSpeed.y, engine::Vec3::Up()},
                                                   {linearSpeed.x, engine::Vec3::Right()}};
    for (const auto& [speed, axis] : axes) {
        if (speed == 0) {
            continue;
        }
        if (isLocal) {
            // The object's own axis in its own local frame: the parent's unit axis for an unscaled object.
            const engine::Vec3 own = t.InverseTransformVector(t.TransformDirection(axis));
            // The position is read afresh on each pass, so the moves along the three axes add up
            // instead of replacing one another.
            t.SetLocalPosition(t.localPosition() + own * (speed * step));
        } else {
            t.SetPosition(t.position() + axis * (speed * step));
        }
    }
}

} // namespace game
