#pragma once
// Keeps the views that stand away from the aircraft out of the ground and the buildings: a ray is cast from
// the aircraft to where a view wants its camera, and the first solid thing on the way pulls the camera in,
// a little short of the surface. The aircraft's own colliders are looked through.

#include "engine/math/Vector.h"

namespace engine {
class Rigidbody;
} // namespace engine

namespace game {

// Distance kept from the surface that stopped the ray, m.
inline constexpr float kViewClearance = 0.5f;

// Where a camera wanted at `wanted` may stand, seen from `target` (a point inside or on the aircraft whose
// body is `own`, which may be null): `wanted` itself when nothing solid lies between, otherwise the point on
// the way kViewClearance metres short of the first surface (at the target when that is closer).
engine::Vec3 ClearViewPoint(const engine::Vec3& target, const engine::Vec3& wanted,
                            const engine::Rigidbody* own);

} // namespace game
