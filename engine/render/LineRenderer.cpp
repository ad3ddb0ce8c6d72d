/*
 * Describes the line's fields for reflection and edits its list of points. SetPosition never grows
 * the list, so SetPositionCount or SetPositions has to make room first. WorldPoint reads through
 * GetPosition and so shares its bounds check.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Object.h"

#include <algorithm>

namespace engine {

ROTOR_REFLECT(LineRenderer) {
    ROTOR_FIELD(positions, "the points, world metres or the object's space");
    ROTOR_FIELD(startWidth, "ribbon width at the first point, metres");
    ROTOR_FIELD(endWidth, "ribbon width at the last point, metres");
    ROTOR_FIELD(startColor, "colour at the first point");
    ROTOR_FIELD(endColor, "colour at the last point");
    ROTOR_FIELD(useWorldSpace, "points are in world space rather than the object's");
    ROTOR_FIELD(loop, "the last point joins back to the first");
    ROTOR_FIELD(material, "how the ribbon is drawn; none draws the vertex colours");
    ROTOR_METHOD(SetPositionCount);
}

// A negative count empties the list; without the clamp, the cast would turn it into a huge size.
void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index >= 0 && index < positionCount()) {
        positions[static_cast<size_t>(index)] = position;
    }
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3::Zero();
}

void LineRenderer::SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
}

void LineRenderer::SetColors(const Color& start, const Color& end) {
    startColor = start;
    endColor = end;
}

// An index out of range starts from the origin, which is still transformed when the points are in
// the object's space.
Vec3 LineRenderer::WorldPoint(int index) const {
    const Vec3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

} // namespace engine
