// Water, land and bridges: the bay and the winding river, the ground pieces around them and the bridges
// where street rows cross the river.

#include "game/world/CityPlanner.h"

#include <cstdio>

namespace game::cityplan {

// Lengthens the last rectangle when the new piece has the same sides and starts where it ends, so
// a straight river stays one rectangle. Exact comparison works because PlanWater computes touching
// edges with the same expressions. The riverPieces_ test keeps the bay, added first, from being
// stretched.
void CityPlanner::AddRiverPiece(const GroundRect& r) {
    if (!plan_.water.empty() && plan_.water.back().x0 == r.x0 && plan_.water.back().x1 == r.x1 &&
        plan_.water.back().z1 == r.z0 && riverPieces_ > 0) {
        plan_.water.back().z1 = r.z1;
        return;
    }
    AddWater(r, p_.waterLevel);
    ++riverPieces_;
}

// Chooses the bay's corner, then walks the river north from it one street row at a time. riverCol_
// holds the column of the river's low-x bank and stays -1 for rows below bayRows_.
void CityPlanner::PlanWater() {
    bayRows_ = std::max(2, n_ / 14 + rng_.Range(0, std::max(1, n_ / 20)));
    bayCol_ = std::max(2, n_ / 2 + rng_.Range(0, std::max(1, n_ / 10)));
    int c = std::min(n_ - 3, bayCol_ + 2 + rng_.Range(0, std::max(1, n_ / 18)));
    riverCol_.assign(static_cast<size_t>(n_), -1);
    int run = rng_.Range(5, 12);
    for (int j = bayRows_; j < n_; ++j) {
        if (--run <= 0) {
            // The limit n_ - 3 keeps the far bank, two columns on, inside the street grid. With n_
            // at 40 a turn keeps the column within 13 to 37.
            c = engine::ClampInt(c + (rng_.Value() < 0.5f ? -1 : 1), n_ / 3, n_ - 3);
            run = rng_.Range(5, 12);
        }
        riverCol_[static_cast<size_t>(j)] = c;
    }

    const float h = sw_ * 0.5f;
    AddWater({StreetX(bayCol_) + h, -extent_, extent_, StreetZ(bayRows_) - h}, p_.waterLevel);
    // Holds only while the bay is the first water added.
    bayIndex_ = 0;
    for (int j = bayRows_; j < n_; ++j) {
        const int cj = riverCol_[static_cast<size_t>(j)];
        const int before = j == bayRows_ ? cj : riverCol_[static_cast<size_t>(j - 1)];
        const int lo = std::min(before, cj);
        const int hi = std::max(before, cj);
        // The strip at street row j spans the old and the new column, so the river stays joined
        // where it turns. Turning from column 10 to 11, the strip reaches from street 10 to 13 and
        // links the stretches 10 to 12 and 11 to 13.
        AddRiverPiece({StreetX(lo) + h, StreetZ(j) - h, StreetX(hi + 2) - h, StreetZ(j) + h});
        AddRiverPiece({StreetX(cj) + h, StreetZ(j) + h, StreetX(cj + 2) - h, StreetZ(j + 1) - h});
    }
    const int last = riverCol_[static_cast<size_t>(n_ - 1)];
    AddRiverPiece({StreetX(last) + h, StreetZ(n_) - h, StreetX(last + 2) - h, extent_});
}

// Shortest distance from r to water other than the bay: 0 on overlap, infinity when there is none.
// Gaps of 3 and 4 m on the two axes give 5.
float CityPlanner::RiverDistance(const GroundRect& r) const {
    float best = INFINITY;
    for (size_t w = 0; w < plan_.water.size(); ++w) {
        if (static_cast<int>(w) == bayIndex_) {
            continue;
        }
        const GroundRect& o = plan_.water[w];
        const float dx = std::max({o.x0 - r.x1, 0.0f, r.x0 - o.x1});
        const float dz = std::max({o.z0 - r.z1, 0.0f, r.z0 - o.z1});
        best = std::min(best, std::sqrt(dx * dx + dz * dz));
    }
    return best;
}

// Needs the water planned first. All water edges become cut lines, so each grid cell lies wholly
// in or out of water and its midpoint decides. Water from 10 to 20 in a row from -50 to 50 leaves
// the runs -50 to 10 and 20 to 50.
void CityPlanner::PlanLand() {
    std::vector<float> xs{-extent_, extent_};
    std::vector<float> zs{-extent_, extent_};
    for (const GroundRect& w : plan_.water) {
        xs.insert(xs.end(), {std::clamp(w.x0, -extent_, extent_), std::clamp(w.x1, -extent_, extent_)});
        zs.insert(zs.end(), {std::clamp(w.z0, -extent_, extent_), std::clamp(w.z1, -extent_, extent_)});
    }
    for (auto* v : {&xs, &zs}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    struct Run {
        float x0, x1, z0, z1;
    };
    std::vector<Run> open;
    std::vector<Run> done;
    for (size_t b = 0; b + 1 < zs.size(); ++b) {
        const float zm = (zs[b] + zs[b + 1]) * 0.5f;
        std::vector<Run> runs;
        for (size_t a = 0; a + 1 < xs.size(); ++a) {
            if (InWater((xs[a] + xs[a + 1]) * 0.5f, zm)) {
                continue;
            }
            if (!runs.empty() && runs.back().x1 == xs[a]) {
                runs.back().x1 = xs[a + 1];
            } else {
                runs.push_back({xs[a], xs[a + 1], zs[b], zs[b + 1]});
            }
        }
        std::vector<Run> next;
        // A run whose sides match an open one ending at its lower edge takes over that z0, so
        // equal rows grow into one rectangle. Open runs left unmatched are finished.
        for (Run r : runs) {
            auto same = std::find_if(open.begin(), open.end(), [&](const Run& o) {
                return o.x0 == r.x0 && o.x1 == r.x1 && o.z1 == r.z0;
            });
            if (same != open.end()) {
                r.z0 = same->z0;
                open.erase(same);
            }
            next.push_back(r);
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    const int ground = NewGroup("Ground");
    for (const Run& r : done) {
        plan_.land.push_back({r.x0, r.z0, r.x1, r.z1});
        AddSlabs(ground, plan_.land.back(), -kGroundDepth, 0);
    }
    // Fields around the city: the land outside the city square, cut along its edges.
    const float e = half_ + sw_ * 0.5f;
    const GroundRect city{-e, -e, e, e};
    for (const GroundRect& l : plan_.land) {
        // The first two pieces take the land's full width, the other two just the city's z range,
        // so they never overlap. A piece with nothing in it gets no positive size and is skipped.
        const GroundRect pieces[] = {
            {l.x0, l.z0, l.x1, std::min(l.z1, city.z0)},
            {l.x0, std::max(l.z0, city.z1), l.x1, l.z1},
            {l.x0, std::max(l.z0, city.z0), std::min(l.x1, city.x0), std::min(l.z1, city.z1)},
            {std::max(l.x0, city.x1), std::max(l.z0, city.z0), l.x1, std::min(l.z1, city.z1)}};
        for (const GroundRect& f : pieces) {
            if (f.width() > 0 && f.depth() > 0) {
                plan_.flats.push_back({f, 0, CitySurface::Plain, kFields, false});
            }
        }
    }
    const char* names[] = {"Water_Bay", "Water_River", "Water_Pond"};
    int groups[3] = {-1, -1, -1};
    for (size_t w = 0; w < plan_.water.size(); ++w) {
        const int kind = static_cast<int>(w) == bayIndex_ ? 0 : static_cast<int>(w) == pondIndex_ ? 2 : 1;
        if (groups[kind] < 0) {
            groups[kind] = NewGroup(names[kind]);
        }
        const GroundRect& r = plan_.water[w];
        const float level = plan_.waterLevels[w];
        AddSlabs(groups[kind], r, level - kWaterDepth, level);
        plan_.flats.push_back({r, level, CitySurface::Water, {1, 1, 1, 1}, false});
    }
}

// Joins the water crossing the centre line of row j into one x range, leaving out water that
// reaches half_. With none, the range stays inverted, from infinity to minus infinity, which
// PlanBridge takes as nothing to cross.
std::pair<float, float> CityPlanner::RiverSpan(int j) const {
    const float z = StreetZ(j);
    float x0 = INFINITY;
    float x1 = -INFINITY;
    for (const GroundRect& w : plan_.water) {
        if (w.z0 < z && z < w.z1 && w.x1 < half_) {
            x0 = std::min(x0, w.x0);
            x1 = std::max(x1, w.x1);
        }
    }
    return {x0, x1};
}

// A row without river returns before the counter moves, so bridge numbers have no gaps.
void CityPlanner::PlanBridge(int j, bool signature) {
    const auto [x0, x1] = RiverSpan(j);
    if (!(x0 < x1)) {
        return;
    }
    const float h = sw_ * 0.5f;
    const float z = StreetZ(j);
    char name[32];
    std::snprintf(name, sizeof name, "Bridge_%02d", plan_.bridgeCount + 1);
    const int group = NewGroup(name);
    ++plan_.bridgeCount;
    CityBox& deck =
        AddBox({x0, -kDeckThickness, z - h}, {x1, 0, z + h}, CitySurface::Plain, kConcrete, kConcrete, group);
    // The road flat added next lies at the deck's top, height 0, in place of a roof.
    deck.hasRoof = false;
    plan_.flats.push_back({{x0, z - h, x1, z + h}, 0, CitySurface::Road, {1, 1, 1, 1}, true});
    bridgeSpans_.push_back({x0, z - h, x1, z + h});
    for (float side : {-1.0f, 1.0f}) {
        const float zr = z + side * (h - 0.2f);
        AddBox({x0, 0, zr - 0.2f}, {x1, 1.1f, zr + 0.2f}, CitySurface::Plain, kConcrete, kConcrete, group);
    }
    const float mid = (x0 + x1) * 0.5f;
    const float span = x1 - x0;
    // Piers stand at 20% and 80% of the span: x 20 and 80 on a bridge from 0 to 100.
    for (float f : {-0.3f, 0.3f}) {
        const float x = mid + f * span;
        AddBox({x - 2, p_.waterLevel - 1, z - h + 2}, {x + 2, -kDeckThickness, z + h - 2}, CitySurface::Plain,
               kConcrete, kConcrete, -1);
    }
    if (!signature) {
        return;
    }
    // A cable-stayed crossing: a portal of two pylons at each end of the span, cables fanning to the
    // deck.
    const float top = 46;
    for (float f : {-0.32f, 0.32f}) {
        const float x = mid + f * span;
        for (float side : {-1.0f, 1.0f}) {
            // Half the pylon's width is 1.5 m, so its inner face just touches the deck's side.
            const float zp = z + side * (h + 1.5f);
            AddBox({x - 1.5f, p_.waterLevel - 1, zp - 1.5f}, {x + 1.5f, top, zp + 1.5f}, CitySurface::Plain,
                   kConcrete, kConcrete, group);
            for (int c = 1; c <= 4; ++c) {
                for (float dir : {-1.0f, 1.0f}) {
                    const Vec3 a{x, top - 2 - static_cast<float>(c) * 2, zp};
                    const Vec3 b{x + dir * static_cast<float>(c) * span * 0.07f, 0.8f, z + side * (h - 0.2f)};
                    const Vec3 d = b - a;
                    const float len = d.Length();
                    // The beam's length lies along its local z, which pitch and yaw turn onto the
                    // cable. The fourth cable drops from 36 to 0.8; at 70.4 m long it pitches by
                    // 30 degrees.
                    const float pitchDeg = std::asin(-d.y / len) * engine::kRad2Deg;
                    const float yaw = std::atan2(d.x, d.z) * engine::kRad2Deg;
                    plan_.beams.push_back({(a + b) * 0.5f, {0.25f, 0.25f, len}, {pitchDeg, yaw, 0}, kSteel});
                }
            }
        }
        AddBox({x - 1.5f, top - 4, z - h - 3}, {x + 1.5f, top, z + h + 3}, CitySurface::Plain, kConcrete,
               kConcrete, group);
    }
}

} // namespace game::cityplan
