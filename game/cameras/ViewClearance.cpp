#include "game/cameras/ViewClearance.h"

#include "engine/physics/Physics.h"

#include <algorithm>

namespace game {

namespace {

// Colliders of the aircraft itself looked through on one ray, at most.
constexpr int kOwnCollidersAtMost = 16;
// Step past a collider of the aircraft before casting on, m.
constexpr float kStepPast = 0.01f;

} // namespace

engine::Vec3 ClearViewPoint(const engine::Vec3& target, const engine::Vec3& wanted,
                            const engine::Rigidbody* own) {
    const engine::Vec3 way = wanted - target;
    const float length = way.Length();
    if (length <= 0) {
        return wanted;
    }
    const engine::Vec3 dir = way / length;
    float travelled = 0;
    for (int i = 0; i < kOwnCollidersAtMost && travelled < length; ++i) {
        engine::RaycastHit hit;
        engine::Ray ray{target + dir * travelled, dir};
        if (!engine::Physics::Raycast(ray, length - travelled, engine::kDefaultRaycastLayers, hit)) {
            return wanted;
        }
        if (own == nullptr || hit.rigidbody != own) {
            return target + dir * std::max(0.0f, travelled + hit.distance - kViewClearance);
        }
        travelled += hit.distance + kStepPast;
    }
    return wanted;
}

} // namespace game
