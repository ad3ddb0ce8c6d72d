// Traffic loops around rectangles of blocks in the right-hand lane, and the boat loops on the water.

#include "game/world/CityPlanner.h"

#include <cstdio>
#include <set>
#include <tuple>

namespace game::cityplan {

// Tests the stretch between two crossings, without the crossing squares themselves, by its centre
// point alone. Over water it counts as drivable only if a rectangle in bridgeSpans_ contains that
// centre, so the bridges must be planned before the traffic.
bool CityPlanner::StreetDrivable(int k, int j, bool alongX) const {
    const float h = sw_ * 0.5f;
    const GroundRect seg =
        alongX ? GroundRect{StreetX(k) + h, StreetZ(j) - h, StreetX(k + 1) - h, StreetZ(j) + h}
               : GroundRect{StreetX(k) - h, StreetZ(j) + h, StreetX(k) + h, StreetZ(j + 1) - h};
    if (!RectInWater(seg)) {
        return true;
    }
    const Vec2 c = seg.center();
    return std::any_of(bridgeSpans_.begin(), bridgeSpans_.end(),
                       [&](const GroundRect& b) { return b.Contains(c.x, c.y); });
}

// Uses the bounding rectangle of the two points, which fits because loop sides run along the grid
// axes; a diagonal leg would be judged far too wide. Pads at rooftopPadHeight or above do not
// count.
bool CityPlanner::NearGroundPad(const Vec3& a, const Vec3& b) const {
    const GroundRect seg{std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)};
    return std::any_of(pads_.begin(), pads_.end(), [&](const PadSite& pad) {
        return pad.position.y < p_.rooftopPadHeight &&
               seg.DistanceTo(pad.position.x, pad.position.z) <= p_.padClearRadius;
    });
}

void CityPlanner::PlanTraffic() {
    // For 40 blocks per side this asks for 1600 / 80 = 20 loops; for 8 it falls back to 4. The
    // attempts are capped at eight times that number, so a city with much water may end up with
    // fewer loops.
    const int wanted = std::max(4, n_ * n_ / 80);
    std::set<std::tuple<int, int, int, int>> used;
    for (int attempt = 0; attempt < wanted * 8 && static_cast<int>(plan_.trafficPaths.size()) < wanted;
         ++attempt) {
        const int w = rng_.Range(2, 7);
        const int hgt = rng_.Range(2, 6);
        const int k0 = rng_.Range(0, n_ - w + 1);
        const int j0 = rng_.Range(0, n_ - hgt + 1);
        const int k1 = k0 + w;
        const int j1 = j0 + hgt;
        // A rectangle is remembered even if it is rejected further down, so no later attempt
        // repeats its checks.
        if (!used.insert({k0, j0, k1, j1}).second) {
            continue;
        }
        // Crossings around the rectangle, anticlockwise seen from above: east along the south side, north
        // up the east side, west along the north side, south down the west side.
        std::vector<std::pair<int, int>> ring;
        // Each of the four legs leaves out its last crossing, which the next leg adds, so every
        // corner appears once. A 2 by 3 rectangle gives 2 * (2 + 3) = 10 crossings.
        for (int k = k0; k < k1; ++k) {
            ring.push_back({k, j0});
        }
        for (int j = j0; j < j1; ++j) {
            ring.push_back({k1, j});
        }
        for (int k = k1; k > k0; --k) {
            ring.push_back({k, j1});
        }
        for (int j = j1; j > j0; --j) {
            ring.push_back({k0, j});
        }
        if (rng_.Value() < 0.5f) {
            std::reverse(ring.begin(), ring.end());
        }
        bool ok = true;
        const size_t m = ring.size();
        for (size_t a = 0; a < m && ok; ++a) {
            const auto [ka, ja] = ring[a];
            const auto [kb, jb] = ring[(a + 1) % m];
            // Neighbours in the ring differ in one index only. The smaller index names the segment
            // whichever way the loop runs.
            ok = ja == jb ? StreetDrivable(std::min(ka, kb), ja, true)
                          : StreetDrivable(ka, std::min(ja, jb), false);
        }
        if (!ok) {
            continue;
        }
        CityPath path;
        for (size_t a = 0; a < m; ++a) {
            const auto [kp, jp] = ring[(a + m - 1) % m];
            const auto [k, j] = ring[a];
            const auto [kn, jn] = ring[(a + 1) % m];
            const Vec3 here{StreetX(k), 0, StreetZ(j)};
            const Vec3 in = (here - Vec3{StreetX(kp), 0, StreetZ(jp)}).Normalized();
            const Vec3 out = (Vec3{StreetX(kn), 0, StreetZ(jn)} - here).Normalized();
            // Up cross the direction of travel points to the right: driving east, the offset is
            // 3.5 m south. It follows the direction, so reversed loops also keep to the right.
            Vec3 offset = Vec3::Cross(Vec3::Up(), in) * kLane;
            // At a corner the two directions are perpendicular and their dot product is 0, so the
            // second offset puts the point on both lanes: from east to north it lies 3.5 m east
            // and 3.5 m south of the crossing. On a straight the product is 1, and adding it again
            // would double the offset.
            if (Vec3::Dot(in, out) < 0.5f) {
                offset += Vec3::Cross(Vec3::Up(), out) * kLane;
            }
            path.points.push_back(here + offset);
        }
        // This check has to wait for the finished points, because it measures from the lane and
        // not from the street's centre line.
        for (size_t a = 0; a < m && ok; ++a) {
            ok = !NearGroundPad(path.points[a], path.points[(a + 1) % m]);
        }
        if (!ok) {
            continue;
        }
        const int markers = std::clamp(static_cast<int>(m) / 4, 2, 4);
        for (int s = 0; s < markers; ++s) {
            // Spreads the markers evenly and rounds each index down to an even one. With 22 points
            // and 4 markers, 0, 5, 11 and 16 become 0, 4, 10 and 16.
            path.markers.push_back((static_cast<int>(m) * s / markers) & ~1);
        }
        char name[32];
        std::snprintf(name, sizeof name, "TrafficPath_%02d", static_cast<int>(plan_.trafficPaths.size()) + 1);
        path.name = name;
        plan_.trafficPaths.push_back(std::move(path));
    }
}

void CityPlanner::PlanBoats() {
    const float y = p_.waterLevel + 0.5f;
    // bayIndex_ starts at -1, so PlanWater has to run first.
    const GroundRect& bay = plan_.water[static_cast<size_t>(bayIndex_)];
    // The bay is clipped to the city square and then shrunk by 120 m on each side; a bay too small
    // for that gets no loop.
    const GroundRect inner{std::max(bay.x0, -half_) + 120, std::max(bay.z0, -half_) + 120,
                           std::min(bay.x1, half_) - 120, std::min(bay.z1, half_) - 120};
    if (inner.width() > 0 && inner.depth() > 0) {
        CityPath loop{"BoatPath_Bay", {}, {}};
        const Vec2 c = inner.center();
        for (int a = 0; a < 12; ++a) {
            // Twelve points, 30 degrees apart, on the ellipse that touches the sides of the inner
            // rectangle. The centre's y holds the world z.
            const float t = static_cast<float>(a) / 12 * 2 * engine::kPi;
            loop.points.push_back(
                {c.x + std::cos(t) * inner.width() * 0.5f, y, c.y + std::sin(t) * inner.depth() * 0.5f});
        }
        plan_.pointPaths.push_back(std::move(loop));
    }
    CityPath river{"BoatPath_River", {}, {}};
    const float lane = pitch_ * 0.32f;
    for (int j = bayRows_; j < n_; ++j) {
        // The street line east of riverCol_ runs down the middle of the two-column river, so the
        // lanes lie 0.32 of a block to either side of it.
        const float x = StreetX(riverCol_[static_cast<size_t>(j)] + 1);
        river.points.push_back({x + lane, y, (StreetZ(j) + StreetZ(j + 1)) * 0.5f});
    }
    for (int j = n_ - 1; j >= bayRows_; --j) {
        const float x = StreetX(riverCol_[static_cast<size_t>(j)] + 1);
        river.points.push_back({x - lane, y, (StreetZ(j) + StreetZ(j + 1)) * 0.5f});
    }
    plan_.pointPaths.push_back(std::move(river));
}

} // namespace game::cityplan
