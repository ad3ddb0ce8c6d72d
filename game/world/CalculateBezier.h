#pragma once
// An authoring helper: draws a cubic Bezier curve through the positions of four objects as developer debug
// lines, one segment per frame from the origin onwards, each kept for 1000 s. The player never sees them.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace game {

class CalculateBezier : public engine::Behaviour {
    ROTOR_COMPONENT(CalculateBezier, engine::Behaviour)
public:
    engine::Ref<engine::Object> start;   // first control point
    engine::Ref<engine::Object> handle1; // second control point
    engine::Ref<engine::Object> handle2; // third control point
    engine::Ref<engine::Object> end;     // last control point
    float c = 0;                         // curve parameter of the last sample, 0 to just over 1
    engine::Vec3 q0;                     // previous sample point, m
    engine::Vec3 q1;                     // current sample point, m

    // The cubic Bezier point at parameter t of four control points.
    static engine::Vec3 Point(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2,
                              const engine::Vec3& p3, float t);

    void Update();
};

} // namespace game
