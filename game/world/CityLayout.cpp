/*
 * Plans a city by letting a planner fill an empty plan, and supplies the measuring and bookkeeping
 * the planning rests on. Distances to rectangles feed the height limit around helipads, and boxes
 * and slabs become colliders through groups addressed by index.
 */
#include "game/world/CityLayout.h"

#include "game/world/CityPlanner.h"

#include <algorithm>
#include <cmath>

namespace game {

// Each axis contributes its gap to the nearer edge, or 0 within the span. For a square from 0 to
// 10, the point (13, 14) has gaps 3 and 4, so the distance is 5.
float GroundRect::DistanceTo(float x, float z) const {
    const float dx = std::max({x0 - x, 0.0f, x - x1});
    const float dz = std::max({z0 - z, 0.0f, z - z1});
    return std::sqrt(dx * dx + dz * dz);
}

int CityTileIndex(const CityPlan& plan, float x, float z) {
    const float half = plan.params.citySize * 0.5f;
    if (x < -half || x > half || z < -half || z > half) {
        return -1;
    }
    const float tile = plan.params.citySize / static_cast<float>(plan.tilesPerSide);
    // The city's east and north edges count as inside, where the division gives tilesPerSide;
    // clamping puts such points in the last tile.
    const int tx = engine::ClampInt(static_cast<int>((x + half) / tile), 0, plan.tilesPerSide - 1);
    const int tz = engine::ClampInt(static_cast<int>((z + half) / tile), 0, plan.tilesPerSide - 1);
    return tz * plan.tilesPerSide + tx;
}

namespace cityplan {

// The nearest point of the rectangle sets its limit, and the strictest pad wins. Minus infinity
// rules out building altogether; without pads there is no limit.
float CityPlanner::Headroom(const GroundRect& r) const {
    float room = INFINITY;
    for (const PadSite& pad : pads_) {
        const float d = r.DistanceTo(pad.position.x, pad.position.z);
        room = std::min(room, d <= p_.padClearRadius
                                  ? -INFINITY
                                  : pad.position.y + (d - p_.padClearRadius) * kApproachSlope);
    }
    return room;
}

// Returns an index because a reference would not survive the list growing.
int CityPlanner::NewGroup(std::string name) {
    plan_.groups.push_back({std::move(name), -1, {}, {}});
    return static_cast<int>(plan_.groups.size()) - 1;
}

void CityPlanner::AddCollider(int group, const Vec3& lo, const Vec3& hi) {
    plan_.groups[static_cast<size_t>(group)].centers.push_back((lo + hi) * 0.5f);
    plan_.groups[static_cast<size_t>(group)].sizes.push_back(hi - lo);
}

void CityPlanner::AddSlabs(int group, const GroundRect& r, float y0, float y1) {
    // Rounding up keeps slabs within kSlabSize, and even an empty rectangle yields one. Neighbours
    // compute their shared edge identically, leaving no gap.
    const int nx = std::max(1, static_cast<int>(std::ceil(r.width() / kSlabSize)));
    const int nz = std::max(1, static_cast<int>(std::ceil(r.depth() / kSlabSize)));
    for (int a = 0; a < nx; ++a) {
        for (int b = 0; b < nz; ++b) {
            const float x0 = r.x0 + r.width() * static_cast<float>(a) / static_cast<float>(nx);
            const float x1 = r.x0 + r.width() * static_cast<float>(a + 1) / static_cast<float>(nx);
            const float z0 = r.z0 + r.depth() * static_cast<float>(b) / static_cast<float>(nz);
            const float z1 = r.z0 + r.depth() * static_cast<float>(b + 1) / static_cast<float>(nz);
            AddCollider(group, {x0, y0, z0}, {x1, y1, z1});
        }
    }
}

// The returned reference lets the caller adjust roof or sides, but holds only until the next box
// is added. The collider is already made from lo and hi, so later changes don't reach it.
CityBox& CityPlanner::AddBox(const Vec3& lo, const Vec3& hi, CitySurface walls, const Color& wall,
                             const Color& roof, int group) {
    plan_.boxes.push_back({lo, hi, walls, wall, roof, CitySurface::Plain, true, 0xF, group});
    if (group >= 0) {
        AddCollider(group, lo, hi);
    }
    return plan_.boxes.back();
}

// Both lists must grow together, as a surface and its level share an index.
void CityPlanner::AddWater(const GroundRect& r, float level) {
    plan_.water.push_back(r);
    plan_.waterLevels.push_back(level);
}

} // namespace cityplan

CityPlan PlanCity(const CityParams& params, const std::vector<PadSite>& pads) {
    CityPlan plan;
    cityplan::CityPlanner(params, pads, plan).Run();
    return plan;
}

} // namespace game
