// The street grid and its districts: downtown, midtown, residential and industrial quarters, parks and
// plazas; street segments and crossings on land.

#include "game/world/CityPlanner.h"

namespace game::cityplan {

// Needs the water rectangles and bayIndex_ from PlanWater. The number of random draws depends on
// the branches taken, so reordering or adding a condition changes every later choice in the city.
void CityPlanner::PlanDistricts() {
    districts_.assign(static_cast<size_t>(n_ * n_), District::Residential);
    const float r1 = p_.citySize * 0.125f;
    const float r2 = p_.citySize * 0.28f;
    Vec2 dc{rng_.Range(-0.05f, 0.03f) * p_.citySize, rng_.Range(-0.03f, 0.05f) * p_.citySize};
    // Steps west three blocks at a time until the centre is on dry land; parks, rings and the main
    // bridge are all placed relative to it.
    while (InWater(dc.x, dc.y)) {
        dc.x -= pitch_ * 3;
    }
    plan_.downtownCenter = dc;
    r1_ = r1;
    r2_ = r2;

    // The central park: a few blocks west of downtown, with a pond in its middle block.
    const int parkW = std::max(1, n_ / 23);
    // With 46 blocks per side the park is 2 wide and 3 deep. The clamps below keep it wholly
    // inside the grid whatever the jitter.
    const int parkH = std::max(1, n_ / 14);
    const int pi0 = engine::ClampInt(static_cast<int>((dc.x + half_ - r1 * 1.25f) / pitch_) - parkW / 2 +
                                         rng_.Range(-1, 2),
                                     0, n_ - parkW);
    const int pj0 = engine::ClampInt(
        static_cast<int>((dc.y + half_) / pitch_) - parkH / 2 + rng_.Range(-2, 3), 0, n_ - parkH);

    const GroundRect bay = plan_.water[static_cast<size_t>(bayIndex_)];
    for (int j = 0; j < n_; ++j) {
        for (int i = 0; i < n_; ++i) {
            const GroundRect r = BlockRect(i, j);
            if (RectInWater(r)) {
                At(i, j) = District::Water;
                continue;
            }
            const Vec2 c = r.center();
            // Varying the distance by up to 12 percent frays the borders between rings. In a 4000
            // m city r1 is 500 m, so a block 540 m out becomes downtown at a factor of 0.9 but
            // midtown at 1.
            const float d = Vec2::Distance(c, dc) * rng_.Range(0.88f, 1.12f);
            District k = d < r1 ? District::Downtown : d < r2 ? District::Midtown : District::Residential;
            const bool nearBay = bay.DistanceTo(c.x, c.y) < pitch_ * 3.2f;
            // True for the two outermost rows of blocks on each side.
            const bool edge = std::min({i, j, n_ - 1 - i, n_ - 1 - j}) < 2;
            if (k != District::Downtown && (nearBay || (edge && rng_.Value() < 0.35f))) {
                k = District::Industrial;
            }
            const bool riverside = RiverDistance(r) < sw_ * 1.5f;
            // Riverside is tested first, so even downtown blocks by the river have a 30 percent
            // chance of a park; other downtown blocks have none.
            const float parkChance = riverside ? 0.3f : k == District::Downtown ? 0.0f : 0.05f;
            if (rng_.Value() < parkChance) {
                k = District::Park;
            } else if (k == District::Downtown && rng_.Value() < 0.07f) {
                k = District::Plaza;
            }
            // Comes after the random choices, so the central park overrides them all; water blocks
            // have already been skipped.
            if (i >= pi0 && i < pi0 + parkW && j >= pj0 && j < pj0 + parkH) {
                k = District::Park;
            }
            At(i, j) = k;
        }
    }
    const int pondI = pi0 + parkW / 2;
    const int pondJ = pj0 + parkH / 2;
    // The middle block may be water, and a helipad may leave it no headroom; either way there is
    // no pond. The pond is added after the district loop, so its block stays a park, with a 16 m
    // margin around the water.
    if (At(pondI, pondJ) == District::Park) {
        const GroundRect lot = BlockRect(pondI, pondJ).Inflated(-(kPavementWidth + 12));
        if (Headroom(lot) > 0) {
            AddWater(lot, kPondLevel);
            pondIndex_ = static_cast<int>(plan_.water.size()) - 1;
        }
    }
}

void CityPlanner::PlanStreets() {
    const float h = sw_ * 0.5f;
    for (int k = 0; k <= n_; ++k) {
        for (int j = 0; j <= n_; ++j) {
            const GroundRect cross{StreetX(k) - h, StreetZ(j) - h, StreetX(k) + h, StreetZ(j) + h};
            if (!RectInWater(cross)) {
                plan_.flats.push_back({cross, 0, CitySurface::Plain, kAsphalt, false});
            }
            if (j < n_) {
                // k and j swap roles between the two segments: k is the street column here and the
                // street row for the east-west one below. One pair of loops thus covers both
                // directions.
                const GroundRect ns{StreetX(k) - h, StreetZ(j) + h, StreetX(k) + h, StreetZ(j + 1) - h};
                if (!RectInWater(ns)) {
                    plan_.flats.push_back({ns, 0, CitySurface::Road, {1, 1, 1, 1}, false});
                }
                const GroundRect ew{StreetX(j) + h, StreetZ(k) - h, StreetX(j + 1) - h, StreetZ(k) + h};
                if (!RectInWater(ew)) {
                    plan_.flats.push_back({ew, 0, CitySurface::Road, {1, 1, 1, 1}, true});
                }
            }
        }
    }
    bridgeRow_.assign(static_cast<size_t>(n_ + 1), false);
    const int phase = rng_.Range(0, 3);
    int signature = -1;
    float best = INFINITY;
    for (int j = bayRows_; j <= n_; ++j) {
        // The first and last rows always get a bridge, and between them every third row does. With
        // bayRows_ 10, n_ 40 and phase 1 these are 10, 11, 14, 17 and so on to 38, then 40.
        if (j != bayRows_ && j != n_ && (j - bayRows_) % 3 != phase) {
            continue;
        }
        bridgeRow_[static_cast<size_t>(j)] = true;
        const float d = std::abs(StreetZ(j) - plan_.downtownCenter.y);
        // The signature bridge is the inner one nearest downtown; on a tie the lower row wins.
        // Without an inner bridge it stays -1 and matches no row.
        if (j != bayRows_ && j != n_ && d < best) {
            best = d;
            signature = j;
        }
    }
    // A second pass, because the signature row is known only once all rows have been compared.
    for (int j = bayRows_; j <= n_; ++j) {
        if (bridgeRow_[static_cast<size_t>(j)]) {
            PlanBridge(j, j == signature);
        }
    }
}

} // namespace game::cityplan
