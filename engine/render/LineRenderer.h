#pragma once
// A line through a list of points, drawn as a flat ribbon that always faces the camera. Width and colour go
// linearly from the first point to the last.

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

class LineRenderer : public Behaviour {
    ROTOR_COMPONENT(LineRenderer, Behaviour)
public:
    std::vector<Vec3> positions;        // the points, world metres (or the object's space when not world)
    float startWidth = 1;               // ribbon width at the first point, metres
    float endWidth = 1;                 // ribbon width at the last point, metres
    Color startColor = Color::White();  // colour at the first point
    Color endColor = Color::White();    // colour at the last point
    bool useWorldSpace = true;          // points are in world space rather than the object's
    bool loop = false;                  // the last point joins back to the first
    std::shared_ptr<Material> material; // how the ribbon is drawn; null draws the vertex colours

    // Number of points.
    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows (new points at the origin) or shrinks the list.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored.
    void SetPosition(int index, const Vec3& position);
    // Point index as stored; the origin when out of range.
    Vec3 GetPosition(int index) const;
    // Replaces every point.
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    // Widths at the first and last points, metres.
    void SetWidth(float start, float end);
    // Colours at the first and last points.
    void SetColors(const Color& start, const Color& end);
    // Point i in world metres.
    Vec3 WorldPoint(int index) const;
};

} // namespace engine
