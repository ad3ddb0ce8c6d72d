/*
 * Extracts view planes from a view-projection matrix and tests axis-aligned boxes against them, so
 * that unseen things can be skipped.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::FromMatrix(const Matrix4& m) {
    // Each plane is the last row plus or minus one of the others (Gribb and Hartmann).
    auto row = [&](int r) { return Vec4(m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3)); };
    const Vec4 r0 = row(0);
    const Vec4 r1 = row(1);
    const Vec4 r2 = row(2);
    const Vec4 r3 = row(3);
    auto add = [](const Vec4& a, const Vec4& b, float s) {
        return Vec4(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s);
    };
    Frustum f;
    // A point is inside when w + x >= 0, which is the last row plus the first applied to it; the
    // other five follow in the same way.
    f.planes[0] = add(r3, r0, 1);
    f.planes[1] = add(r3, r0, -1);
    f.planes[2] = add(r3, r1, 1);
    f.planes[3] = add(r3, r1, -1);
    f.planes[4] = add(r3, r2, 1);
    f.planes[5] = add(r3, r2, -1);
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
        const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
        // The box's reach along the normal. For plane (1, 0, 0, 5), centre x -7 and extent 1, d is
        // -2 and r is 1, so the box is outside.
        const float r =
            std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
        if (d + r < 0) {
            return false;
        }
    }
    return true;
}

} // namespace engine
