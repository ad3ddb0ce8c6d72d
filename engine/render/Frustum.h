#pragma once
// The six planes of a camera's view volume, for culling boxes.

#include "engine/math/Matrix4.h"
#include "engine/render/Bounds.h"

namespace engine {

struct Frustum {
    // Plane i keeps points p with Dot(normal, p) + distance >= 0 (normals point inwards, not unit length).
    Vec4 planes[6];

    // Planes of the clip volume of a view-projection matrix (clip depth -w..w).
    static Frustum FromMatrix(const Matrix4& viewProjection);
    // False only when the box lies wholly outside one plane; boxes near corners may pass.
    bool Intersects(const Bounds& b) const;
};

} // namespace engine
