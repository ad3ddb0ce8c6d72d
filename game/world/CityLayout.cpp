#include "game/world/CityLayout.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

namespace game {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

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
    const int tx = engine::ClampInt(static_cast<int>((x + half) / tile), 0, plan.tilesPerSide - 1);
    const int tz = engine::ClampInt(static_cast<int>((z + half) / tile), 0, plan.tilesPerSide - 1);
    return tz * plan.tilesPerSide + tx;
}

namespace {

// Colours of the city, picked per building with a little brightness jitter.
const Color kStone[] = {{0.86f, 0.84f, 0.80f}, {0.78f, 0.74f, 0.66f}, {0.70f, 0.68f, 0.66f},
                        {0.82f, 0.72f, 0.60f}, {0.66f, 0.46f, 0.38f}, {0.90f, 0.88f, 0.84f},
                        {0.62f, 0.64f, 0.68f}, {0.74f, 0.62f, 0.52f}};
const Color kGlass[] = {{0.55f, 0.70f, 0.86f}, {0.50f, 0.76f, 0.76f}, {0.42f, 0.50f, 0.70f},
                        {0.76f, 0.79f, 0.82f}, {0.72f, 0.62f, 0.50f}, {0.46f, 0.62f, 0.56f}};
const Color kFlatRoof[] = {
    {0.46f, 0.46f, 0.46f}, {0.56f, 0.55f, 0.51f}, {0.38f, 0.40f, 0.43f}, {0.62f, 0.60f, 0.57f}};
const Color kTiles[] = {{0.64f, 0.31f, 0.22f},
                        {0.52f, 0.27f, 0.21f},
                        {0.34f, 0.36f, 0.41f},
                        {0.44f, 0.33f, 0.26f},
                        {0.57f, 0.41f, 0.31f}};
const Color kHouse[] = {{0.94f, 0.90f, 0.82f}, {0.86f, 0.78f, 0.65f}, {0.76f, 0.55f, 0.45f},
                        {0.80f, 0.84f, 0.87f}, {0.91f, 0.82f, 0.70f}, {0.72f, 0.76f, 0.63f},
                        {0.89f, 0.80f, 0.77f}};
const Color kIndustry[] = {{0.63f, 0.65f, 0.67f},
                           {0.50f, 0.58f, 0.67f},
                           {0.73f, 0.71f, 0.63f},
                           {0.56f, 0.61f, 0.53f},
                           {0.71f, 0.46f, 0.36f}};
const Color kFoliage[] = {
    {0.23f, 0.46f, 0.19f}, {0.29f, 0.51f, 0.21f}, {0.21f, 0.39f, 0.20f}, {0.34f, 0.53f, 0.23f}};
const Color kConifer{0.17f, 0.34f, 0.22f};
const Color kPavement{0.63f, 0.62f, 0.59f};
const Color kPaving{0.56f, 0.55f, 0.53f};
const Color kGarden{0.37f, 0.51f, 0.28f};
const Color kGrass{0.31f, 0.52f, 0.25f};
const Color kFields{0.40f, 0.54f, 0.30f};
const Color kYard{0.50f, 0.50f, 0.48f};
const Color kAsphalt{0.30f, 0.30f, 0.31f};
const Color kConcrete{0.66f, 0.65f, 0.62f};
const Color kSteel{0.35f, 0.37f, 0.40f};
const Color kCraneYellow{0.90f, 0.70f, 0.15f};

constexpr float kPavementWidth = 4;    // m of pavement along each kerb
constexpr float kLane = 3.5f;          // traffic drives this far right of the street's centre line, m
constexpr float kDeckThickness = 1.6f; // bridge decks, m
constexpr float kGroundDepth = 20;     // ground collider thickness below road level, m
constexpr float kWaterDepth = 6;       // water collider thickness below its surface, m
constexpr float kPondLevel = -1;       // park ponds lie shallower than the river, m
constexpr float kSlabSize = 1000;      // largest ground and water collider box, m
constexpr float kApproachSlope = 1; // rise of the clear cone around each helipad beyond its radius, m per m

template <size_t N>
Color Pick(engine::Random& rng, const Color (&palette)[N]) {
    const Color c = palette[rng.Range(0, static_cast<int>(N))];
    const float k = rng.Range(0.92f, 1.06f);
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), 1};
}

class Planner {
public:
    Planner(const CityParams& params, const std::vector<PadSite>& pads, CityPlan& plan)
        : p_(params), pads_(pads), plan_(plan), rng_(params.seed) {
        n_ = std::max(8, static_cast<int>(std::lround(p_.citySize / p_.blockPitch)));
        pitch_ = p_.citySize / static_cast<float>(n_);
        half_ = p_.citySize * 0.5f;
        sw_ = std::min(p_.streetWidth, pitch_ * 0.5f);
        extent_ = std::max(p_.groundExtent, p_.citySize + 2 * pitch_) * 0.5f;
        plan_.params = p_;
        plan_.blocksPerSide = n_;
        plan_.tilesPerSide = std::max(1, (n_ + p_.tileBlocks - 1) / std::max(1, p_.tileBlocks));
    }

    void Run() {
        PlanWater();
        PlanDistricts();
        PlanLand();
        PlanStreets();
        PlanPads();
        PlanBlocks();
        PlanTraffic();
        PlanBoats();
    }

private:
    float StreetX(int k) const { return -half_ + static_cast<float>(k) * pitch_; }
    float StreetZ(int k) const { return StreetX(k); }
    GroundRect BlockRect(int i, int j) const {
        return {StreetX(i) + sw_ * 0.5f, StreetZ(j) + sw_ * 0.5f, StreetX(i + 1) - sw_ * 0.5f,
                StreetZ(j + 1) - sw_ * 0.5f};
    }
    District& At(int i, int j) { return districts_[static_cast<size_t>(j * n_ + i)]; }

    bool InWater(float x, float z) const {
        return std::any_of(plan_.water.begin(), plan_.water.end(),
                           [&](const GroundRect& w) { return w.x0 < x && x < w.x1 && w.z0 < z && z < w.z1; });
    }
    bool RectInWater(const GroundRect& r) const {
        const Vec2 c = r.center();
        return InWater(c.x, c.y);
    }
    // How high anything may stand on the rectangle, m: nothing within the clear radius of a helipad, and
    // beyond it nothing above a cone rising kApproachSlope metres per metre from the pad's height, so that
    // every pad can be flown to from any side. Unlimited far from every pad.
    float Headroom(const GroundRect& r) const {
        float room = INFINITY;
        for (const PadSite& pad : pads_) {
            const float d = r.DistanceTo(pad.position.x, pad.position.z);
            room = std::min(room, d <= p_.padClearRadius
                                      ? -INFINITY
                                      : pad.position.y + (d - p_.padClearRadius) * kApproachSlope);
        }
        return room;
    }

    int NewGroup(std::string name) {
        plan_.groups.push_back({std::move(name), -1, {}, {}});
        return static_cast<int>(plan_.groups.size()) - 1;
    }
    void AddCollider(int group, const Vec3& lo, const Vec3& hi) {
        plan_.groups[static_cast<size_t>(group)].centers.push_back((lo + hi) * 0.5f);
        plan_.groups[static_cast<size_t>(group)].sizes.push_back(hi - lo);
    }
    // Boxes from y0 to y1 over a rectangle, cut into squares of at most kSlabSize: the simulation's ray and
    // contact tests lose precision against boxes kilometres across.
    void AddSlabs(int group, const GroundRect& r, float y0, float y1) {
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
    CityBox& AddBox(const Vec3& lo, const Vec3& hi, CitySurface walls, const Color& wall, const Color& roof,
                    int group) {
        plan_.boxes.push_back({lo, hi, walls, wall, roof, CitySurface::Plain, true, 0xF, group});
        if (group >= 0) {
            AddCollider(group, lo, hi);
        }
        return plan_.boxes.back();
    }
    void AddWater(const GroundRect& r, float level) {
        plan_.water.push_back(r);
        plan_.waterLevels.push_back(level);
    }
    // Appends a water rectangle, merging it into the previous one when they continue each other north.
    void AddRiverPiece(const GroundRect& r) {
        if (!plan_.water.empty() && plan_.water.back().x0 == r.x0 && plan_.water.back().x1 == r.x1 &&
            plan_.water.back().z1 == r.z0 && riverPieces_ > 0) {
            plan_.water.back().z1 = r.z1;
            return;
        }
        AddWater(r, p_.waterLevel);
        ++riverPieces_;
    }

    // The bay fills the south-east corner beyond the city; the river winds north from it to the far edge,
    // two block columns wide, moving a column east or west every few rows.
    void PlanWater() {
        bayRows_ = std::max(2, n_ / 14 + rng_.Range(0, std::max(1, n_ / 20)));
        bayCol_ = std::max(2, n_ / 2 + rng_.Range(0, std::max(1, n_ / 10)));
        int c = std::min(n_ - 3, bayCol_ + 2 + rng_.Range(0, std::max(1, n_ / 18)));
        riverCol_.assign(static_cast<size_t>(n_), -1);
        int run = rng_.Range(5, 12);
        for (int j = bayRows_; j < n_; ++j) {
            if (--run <= 0) {
                c = engine::ClampInt(c + (rng_.Value() < 0.5f ? -1 : 1), n_ / 3, n_ - 3);
                run = rng_.Range(5, 12);
            }
            riverCol_[static_cast<size_t>(j)] = c;
        }

        const float h = sw_ * 0.5f;
        AddWater({StreetX(bayCol_) + h, -extent_, extent_, StreetZ(bayRows_) - h}, p_.waterLevel);
        bayIndex_ = 0;
        for (int j = bayRows_; j < n_; ++j) {
            const int cj = riverCol_[static_cast<size_t>(j)];
            const int before = j == bayRows_ ? cj : riverCol_[static_cast<size_t>(j - 1)];
            const int lo = std::min(before, cj);
            const int hi = std::max(before, cj);
            AddRiverPiece({StreetX(lo) + h, StreetZ(j) - h, StreetX(hi + 2) - h, StreetZ(j) + h});
            AddRiverPiece({StreetX(cj) + h, StreetZ(j) + h, StreetX(cj + 2) - h, StreetZ(j + 1) - h});
        }
        const int last = riverCol_[static_cast<size_t>(n_ - 1)];
        AddRiverPiece({StreetX(last) + h, StreetZ(n_) - h, StreetX(last + 2) - h, extent_});
    }

    void PlanDistricts() {
        districts_.assign(static_cast<size_t>(n_ * n_), District::Residential);
        const float r1 = p_.citySize * 0.125f;
        const float r2 = p_.citySize * 0.28f;
        Vec2 dc{rng_.Range(-0.05f, 0.03f) * p_.citySize, rng_.Range(-0.03f, 0.05f) * p_.citySize};
        while (InWater(dc.x, dc.y)) {
            dc.x -= pitch_ * 3;
        }
        plan_.downtownCenter = dc;
        r1_ = r1;
        r2_ = r2;

        // The central park: a few blocks west of downtown, with a pond in its middle block.
        const int parkW = std::max(1, n_ / 23);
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
                const float d = Vec2::Distance(c, dc) * rng_.Range(0.88f, 1.12f);
                District k = d < r1 ? District::Downtown : d < r2 ? District::Midtown : District::Residential;
                const bool nearBay = bay.DistanceTo(c.x, c.y) < pitch_ * 3.2f;
                const bool edge = std::min({i, j, n_ - 1 - i, n_ - 1 - j}) < 2;
                if (k != District::Downtown && (nearBay || (edge && rng_.Value() < 0.35f))) {
                    k = District::Industrial;
                }
                const bool riverside = RiverDistance(r) < sw_ * 1.5f;
                const float parkChance = riverside ? 0.3f : k == District::Downtown ? 0.0f : 0.05f;
                if (rng_.Value() < parkChance) {
                    k = District::Park;
                } else if (k == District::Downtown && rng_.Value() < 0.07f) {
                    k = District::Plaza;
                }
                if (i >= pi0 && i < pi0 + parkW && j >= pj0 && j < pj0 + parkH) {
                    k = District::Park;
                }
                At(i, j) = k;
            }
        }
        const int pondI = pi0 + parkW / 2;
        const int pondJ = pj0 + parkH / 2;
        if (At(pondI, pondJ) == District::Park) {
            const GroundRect lot = BlockRect(pondI, pondJ).Inflated(-(kPavementWidth + 12));
            if (Headroom(lot) > 0) {
                AddWater(lot, kPondLevel);
                pondIndex_ = static_cast<int>(plan_.water.size()) - 1;
            }
        }
    }

    float RiverDistance(const GroundRect& r) const {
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

    // Tiles the ground square outside the water with as few rectangles as the water edges allow.
    void PlanLand() {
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

    // Street segments and crossings on land; bridges where a street row crosses the river.
    void PlanStreets() {
        const float h = sw_ * 0.5f;
        for (int k = 0; k <= n_; ++k) {
            for (int j = 0; j <= n_; ++j) {
                const GroundRect cross{StreetX(k) - h, StreetZ(j) - h, StreetX(k) + h, StreetZ(j) + h};
                if (!RectInWater(cross)) {
                    plan_.flats.push_back({cross, 0, CitySurface::Plain, kAsphalt, false});
                }
                if (j < n_) {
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
            if (j != bayRows_ && j != n_ && (j - bayRows_) % 3 != phase) {
                continue;
            }
            bridgeRow_[static_cast<size_t>(j)] = true;
            const float d = std::abs(StreetZ(j) - plan_.downtownCenter.y);
            if (j != bayRows_ && j != n_ && d < best) {
                best = d;
                signature = j;
            }
        }
        for (int j = bayRows_; j <= n_; ++j) {
            if (bridgeRow_[static_cast<size_t>(j)]) {
                PlanBridge(j, j == signature);
            }
        }
    }

    // The water span a street row crosses: from the last land crossing west of the river to the first east.
    std::pair<float, float> RiverSpan(int j) const {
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

    void PlanBridge(int j, bool signature) {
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
        CityBox& deck = AddBox({x0, -kDeckThickness, z - h}, {x1, 0, z + h}, CitySurface::Plain, kConcrete,
                               kConcrete, group);
        deck.hasRoof = false;
        plan_.flats.push_back({{x0, z - h, x1, z + h}, 0, CitySurface::Road, {1, 1, 1, 1}, true});
        bridgeSpans_.push_back({x0, z - h, x1, z + h});
        for (float side : {-1.0f, 1.0f}) {
            const float zr = z + side * (h - 0.2f);
            AddBox({x0, 0, zr - 0.2f}, {x1, 1.1f, zr + 0.2f}, CitySurface::Plain, kConcrete, kConcrete,
                   group);
        }
        const float mid = (x0 + x1) * 0.5f;
        const float span = x1 - x0;
        for (float f : {-0.3f, 0.3f}) {
            const float x = mid + f * span;
            AddBox({x - 2, p_.waterLevel - 1, z - h + 2}, {x + 2, -kDeckThickness, z + h - 2},
                   CitySurface::Plain, kConcrete, kConcrete, -1);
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
                const float zp = z + side * (h + 1.5f);
                AddBox({x - 1.5f, p_.waterLevel - 1, zp - 1.5f}, {x + 1.5f, top, zp + 1.5f},
                       CitySurface::Plain, kConcrete, kConcrete, group);
                for (int c = 1; c <= 4; ++c) {
                    for (float dir : {-1.0f, 1.0f}) {
                        const Vec3 a{x, top - 2 - static_cast<float>(c) * 2, zp};
                        const Vec3 b{x + dir * static_cast<float>(c) * span * 0.07f, 0.8f,
                                     z + side * (h - 0.2f)};
                        const Vec3 d = b - a;
                        const float len = d.Length();
                        const float pitchDeg = std::asin(-d.y / len) * engine::kRad2Deg;
                        const float yaw = std::atan2(d.x, d.z) * engine::kRad2Deg;
                        plan_.beams.push_back(
                            {(a + b) * 0.5f, {0.25f, 0.25f, len}, {pitchDeg, yaw, 0}, kSteel});
                    }
                }
            }
            AddBox({x - 1.5f, top - 4, z - h - 3}, {x + 1.5f, top, z + h + 3}, CitySurface::Plain, kConcrete,
                   kConcrete, group);
        }
    }

    // Every helipad stands on a platform whose top is the pad: a tower for rooftop pads, a slab otherwise.
    void PlanPads() {
        for (const PadSite& pad : pads_) {
            const float s = p_.padSize * 0.5f;
            const Vec3& c = pad.position;
            const GroundRect area{c.x - s, c.z - s, c.x + s, c.z + s};
            plan_.padAreas.push_back(area);
            if (InWater(c.x, c.z)) {
                engine::Log::Warning("CityGenerator: helipad '" + pad.name + "' stands over water");
            }
            const bool rooftop = c.y >= p_.rooftopPadHeight;
            if (pad.drawsItself && !rooftop) {
                continue;
            }
            const float top = pad.drawsItself ? std::min(c.y, pad.lowestPoint) : std::max(c.y, 0.15f);
            const int group = NewGroup("HelipadBase_" + pad.name);
            CityBox& base = AddBox({area.x0, 0, area.z0}, {area.x1, top, area.z1},
                                   rooftop ? CitySurface::Facade : CitySurface::Plain,
                                   rooftop ? Pick(rng_, kStone) : kConcrete,
                                   pad.drawsItself ? kFlatRoof[0] : Color{1, 1, 1, 1}, group);
            base.roof = pad.drawsItself ? CitySurface::Plain : CitySurface::Helipad;
        }
    }

    void PlanBlocks() {
        for (int j = 0; j < n_; ++j) {
            for (int i = 0; i < n_; ++i) {
                const District k = At(i, j);
                if (k == District::Water) {
                    continue;
                }
                const GroundRect r = BlockRect(i, j);
                plan_.blocks.push_back({i, j, r, k});
                block_ = -1;
                blockName_ = {i, j};
                PlanPavement(r, k);
                const GroundRect lot = r.Inflated(-kPavementWidth);
                const float d = Vec2::Distance(r.center(), plan_.downtownCenter);
                switch (k) {
                case District::Downtown:
                    PlanDowntown(lot, d);
                    break;
                case District::Midtown:
                    PlanMidtown(lot, d);
                    break;
                case District::Residential:
                    PlanResidential(lot);
                    break;
                case District::Industrial:
                    PlanIndustrial(lot);
                    break;
                case District::Park:
                    PlanPark(lot);
                    break;
                case District::Plaza:
                    PlanPlaza(lot);
                    break;
                case District::Water:
                    break;
                }
            }
        }
    }

    // The collider group of the block being planned, made on its first solid box.
    int BlockGroup() {
        if (block_ < 0) {
            char name[32];
            std::snprintf(name, sizeof name, "Block_%02d_%02d", blockName_.first, blockName_.second);
            block_ = NewGroup(name);
            const Vec2 c = BlockRect(blockName_.first, blockName_.second).center();
            plan_.groups.back().tile = CityTileIndex(plan_, c.x, c.y);
        }
        return block_;
    }

    void PlanPavement(const GroundRect& r, District k) {
        const float w = kPavementWidth;
        const Color lot = k == District::Park          ? kGrass
                          : k == District::Residential ? kGarden
                          : k == District::Industrial  ? kYard
                                                       : kPaving;
        const Color edge = k == District::Park ? kGrass : kPavement;
        plan_.flats.push_back({{r.x0, r.z0, r.x1, r.z0 + w}, 0, CitySurface::Plain, edge, false});
        plan_.flats.push_back({{r.x0, r.z1 - w, r.x1, r.z1}, 0, CitySurface::Plain, edge, false});
        plan_.flats.push_back({{r.x0, r.z0 + w, r.x0 + w, r.z1 - w}, 0, CitySurface::Plain, edge, false});
        plan_.flats.push_back({{r.x1 - w, r.z0 + w, r.x1, r.z1 - w}, 0, CitySurface::Plain, edge, false});
        plan_.flats.push_back({r.Inflated(-w), 0, CitySurface::Plain, lot, false});
    }

    void Tower(const GroundRect& lot, float d) {
        const float headroom = Headroom(lot);
        if (headroom < 20) {
            return;
        }
        const int g = BlockGroup();
        const float t = std::max(0.0f, 1 - d / r1_);
        const float height = std::min(
            std::clamp((255 * std::pow(t, 1.3f) + 45) * rng_.Range(0.55f, 1.35f), 32.0f, 330.0f), headroom);
        const bool glass = rng_.Value() < 0.65f;
        const Color wall = glass ? Pick(rng_, kGlass) : Pick(rng_, kStone);
        const Color roof = Pick(rng_, kFlatRoof);
        float base = 0;
        if (rng_.Value() < 0.55f) {
            base = rng_.Range(6.0f, 14.0f);
            AddBox({lot.x0 + 1, 0, lot.z0 + 1}, {lot.x1 - 1, base, lot.z1 - 1}, CitySurface::Facade,
                   Pick(rng_, kStone), roof, g);
        }
        const float fx = lot.width() * rng_.Range(0.58f, 0.88f);
        const float fz = std::min(lot.depth() - 2, fx * rng_.Range(0.85f, 1.2f));
        const Vec2 c = lot.center() + Vec2{rng_.Range(-1.0f, 1.0f) * (lot.width() - fx) * 0.4f,
                                           rng_.Range(-1.0f, 1.0f) * (lot.depth() - fz) * 0.4f};
        const CitySurface surface = glass ? CitySurface::Glass : CitySurface::Facade;
        float top = height;
        float sx = fx * 0.5f;
        float sz = fz * 0.5f;
        if (height > 90 && rng_.Value() < 0.55f) {
            const float first = height * rng_.Range(0.6f, 0.8f);
            AddBox({c.x - sx, base, c.y - sz}, {c.x + sx, first, c.y + sz}, surface, wall, roof, g);
            sx *= 0.72f;
            sz *= 0.72f;
            base = first;
        }
        AddBox({c.x - sx, base, c.y - sz}, {c.x + sx, top, c.y + sz}, surface, wall, roof, g);
        if (rng_.Value() < 0.7f) {
            const float rx = sx * rng_.Range(0.3f, 0.5f);
            const float rz = sz * rng_.Range(0.3f, 0.5f);
            const float rh = rng_.Range(3.0f, 6.0f);
            if (top + rh <= headroom) {
                AddBox({c.x - rx, top, c.y - rz}, {c.x + rx, top + rh, c.y + rz}, CitySurface::Plain,
                       kFlatRoof[0], kFlatRoof[2], g);
                top += rh;
            }
        }
        if (height > 200 && rng_.Value() < 0.4f) {
            const float mast = rng_.Range(12.0f, 30.0f);
            if (top + mast <= headroom) {
                AddBox({c.x - 0.6f, top, c.y - 0.6f}, {c.x + 0.6f, top + mast, c.y + 0.6f},
                       CitySurface::Plain, kSteel, kSteel, g);
            }
        }
    }

    void PlanDowntown(const GroundRect& lot, float d) {
        if (rng_.Value() < 0.15f) {
            Tower(lot, d * 0.8f);
            return;
        }
        const float gap = 8;
        const float w = (lot.width() - gap) * 0.5f;
        const float dz = (lot.depth() - gap) * 0.5f;
        for (int a = 0; a < 2; ++a) {
            for (int b = 0; b < 2; ++b) {
                const float x0 = lot.x0 + static_cast<float>(a) * (w + gap);
                const float z0 = lot.z0 + static_cast<float>(b) * (dz + gap);
                Tower({x0, z0, x0 + w, z0 + dz}, d);
            }
        }
    }

    void PlanMidtown(const GroundRect& lot, float d) {
        const int div = rng_.Value() < 0.5f ? 2 : 3;
        const float gap = 6;
        const float w = (lot.width() - gap * static_cast<float>(div - 1)) / static_cast<float>(div);
        const float dz = (lot.depth() - gap * static_cast<float>(div - 1)) / static_cast<float>(div);
        const float t = std::clamp(1 - (d - r1_) / (r2_ - r1_), 0.0f, 1.0f);
        for (int a = 0; a < div; ++a) {
            for (int b = 0; b < div; ++b) {
                const float x0 = lot.x0 + static_cast<float>(a) * (w + gap);
                const float z0 = lot.z0 + static_cast<float>(b) * (dz + gap);
                const GroundRect part = GroundRect{x0, z0, x0 + w, z0 + dz}.Inflated(-rng_.Range(0.0f, 3.0f));
                const float headroom = Headroom(part);
                if (rng_.Value() < 0.08f || headroom < 9) {
                    continue;
                }
                const int g = BlockGroup();
                const float height =
                    std::min(std::clamp((14 + 46 * t) * rng_.Range(0.5f, 1.25f), 9.0f, 72.0f), headroom);
                const Color wall = Pick(rng_, kStone);
                const Color roof = Pick(rng_, kFlatRoof);
                float top = height;
                if (height > 30 && rng_.Value() < 0.3f) {
                    top = height * 0.75f;
                    const GroundRect upper = part.Inflated(-std::min(part.width(), part.depth()) * 0.15f);
                    AddBox({upper.x0, top, upper.z0}, {upper.x1, height, upper.z1}, CitySurface::Facade, wall,
                           roof, g);
                }
                AddBox({part.x0, 0, part.z0}, {part.x1, top, part.z1}, CitySurface::Facade, wall, roof, g);
                if (rng_.Value() < 0.3f && height + 3 <= headroom) {
                    const Vec2 c = part.center();
                    const float s = std::min(part.width(), part.depth()) * 0.15f;
                    AddBox({c.x - s, height, c.y - s}, {c.x + s, height + 3, c.y + s}, CitySurface::Plain,
                           kFlatRoof[0], kFlatRoof[2], g);
                }
            }
        }
    }

    // A terrace of houses along one side of a block: two or three groups of different height and colour
    // under pitched roofs, with one collider for the whole row.
    void Terrace(const GroundRect& row, bool alongX) {
        if (Headroom(row) < 13) {
            return;
        }
        const int g = BlockGroup();
        const float length = alongX ? row.width() : row.depth();
        const int parts = length > 50 ? 2 : 1;
        float at = alongX ? row.x0 : row.z0;
        float tallest = 0;
        for (int s = 0; s < parts; ++s) {
            const float end = s == parts - 1
                                  ? (alongX ? row.x1 : row.z1)
                                  : at + length / static_cast<float>(parts) * rng_.Range(0.8f, 1.2f);
            const GroundRect piece =
                alongX ? GroundRect{at, row.z0, end, row.z1} : GroundRect{row.x0, at, row.x1, end};
            const float wall = rng_.Range(5.5f, 9.0f);
            const float ridge = rng_.Range(2.5f, 3.8f);
            const Color c = Pick(rng_, kHouse);
            CityBox& b =
                AddBox({piece.x0, 0, piece.z0}, {piece.x1, wall, piece.z1}, CitySurface::Facade, c, c, -1);
            b.hasRoof = false;
            // Neighbours in the row share a wall: only the row's two ends show theirs.
            const unsigned first = alongX ? 8u : 1u;
            const unsigned last = alongX ? 2u : 4u;
            b.sides = (alongX ? 5u : 10u) | (s == 0 ? first : 0u) | (s == parts - 1 ? last : 0u);
            plan_.gables.push_back({piece, wall, ridge, alongX, Pick(rng_, kTiles), c});
            tallest = std::max(tallest, wall + ridge * 0.6f);
            at = end;
        }
        AddCollider(g, {row.x0, 0, row.z0}, {row.x1, tallest, row.z1});
    }

    void House(const GroundRect& r) {
        if (Headroom(r) < 10.5f) {
            return;
        }
        const float wall = rng_.Range(5.0f, 7.0f);
        const float ridge = rng_.Range(2.5f, 3.5f);
        const Color c = Pick(rng_, kHouse);
        CityBox& b = AddBox({r.x0, 0, r.z0}, {r.x1, wall, r.z1}, CitySurface::Facade, c, c, -1);
        b.hasRoof = false;
        const bool alongX = r.width() >= r.depth();
        plan_.gables.push_back({r, wall, ridge, alongX, Pick(rng_, kTiles), c});
        AddCollider(BlockGroup(), {r.x0, 0, r.z0}, {r.x1, wall + ridge * 0.6f, r.z1});
    }

    void Trees(const GroundRect& area, int count) {
        for (int t = 0; t < count; ++t) {
            Tree({rng_.Range(area.x0, area.x1), rng_.Range(area.z0, area.z1)});
        }
    }

    void Tree(Vec2 at) {
        const float radius = rng_.Range(2.4f, 4.4f);
        if (Headroom(GroundRect{at.x, at.y, at.x, at.y}.Inflated(radius)) < 15) {
            return;
        }
        const bool conifer = rng_.Value() < 0.25f;
        const float height = conifer ? rng_.Range(9.0f, 15.0f) : rng_.Range(7.0f, 12.0f);
        plan_.trees.push_back(
            {{at.x, 0, at.y}, height, radius, conifer, conifer ? kConifer : Pick(rng_, kFoliage)});
    }

    void PlanResidential(const GroundRect& lot) {
        const float r = rng_.Value();
        if (r < 0.45f) {
            const float depth = 11;
            Terrace({lot.x0, lot.z0, lot.x1, lot.z0 + depth}, true);
            Terrace({lot.x0, lot.z1 - depth, lot.x1, lot.z1}, true);
            Terrace({lot.x0, lot.z0 + depth + 3, lot.x0 + depth, lot.z1 - depth - 3}, false);
            Terrace({lot.x1 - depth, lot.z0 + depth + 3, lot.x1, lot.z1 - depth - 3}, false);
            Trees(lot.Inflated(-(depth + 8)), rng_.Range(1, 4));
        } else if (r < 0.62f) {
            const float height = rng_.Range(15.0f, 32.0f);
            const Color wall = Pick(rng_, kStone);
            const Color roof = Pick(rng_, kFlatRoof);
            const bool alongX = rng_.Value() < 0.5f;
            for (float f : {0.2f, 0.8f}) {
                GroundRect slab = alongX ? GroundRect{lot.x0 + 5, 0, lot.x1 - 5, 0}
                                         : GroundRect{0, lot.z0 + 5, 0, lot.z1 - 5};
                if (alongX) {
                    const float z = lot.z0 + lot.depth() * f;
                    slab.z0 = z - 8;
                    slab.z1 = z + 8;
                } else {
                    const float x = lot.x0 + lot.width() * f;
                    slab.x0 = x - 8;
                    slab.x1 = x + 8;
                }
                if (Headroom(slab) >= height) {
                    AddBox({slab.x0, 0, slab.z0}, {slab.x1, height, slab.z1}, CitySurface::Facade, wall, roof,
                           BlockGroup());
                }
            }
            const GroundRect between = alongX ? GroundRect{lot.x0 + 8, lot.z0 + lot.depth() * 0.2f + 14,
                                                           lot.x1 - 8, lot.z0 + lot.depth() * 0.8f - 14}
                                              : GroundRect{lot.x0 + lot.width() * 0.2f + 14, lot.z0 + 8,
                                                           lot.x0 + lot.width() * 0.8f - 14, lot.z1 - 8};
            Trees(between, rng_.Range(2, 5));
        } else if (r < 0.85f) {
            const float cell = lot.width() / 3;
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    const Vec2 c{lot.x0 + cell * (static_cast<float>(a) + 0.5f),
                                 lot.z0 + cell * (static_cast<float>(b) + 0.5f)};
                    const float hx = rng_.Range(5.0f, 7.0f);
                    const float hz = rng_.Range(4.5f, 6.0f);
                    House({c.x - hx, c.y - hz, c.x + hx, c.y + hz});
                    Tree({c.x + cell * 0.38f, c.y + cell * 0.38f});
                }
            }
        } else {
            PlanMidtown(lot, r2_);
        }
    }

    void Tank(Vec2 c, float radius, float height, int g) {
        const Color color = Pick(rng_, kIndustry);
        // Eight-sided tanks: a square and the same square turned by 45 degrees.
        const float s = radius * 0.924f;
        AddBox({c.x - s, 0, c.y - s}, {c.x + s, height, c.y + s}, CitySurface::Plain, color, kConcrete, -1);
        plan_.beams.push_back({{c.x, height * 0.5f, c.y}, {s * 2, height, s * 2}, {0, 45, 0}, color});
        AddCollider(g, {c.x - radius, 0, c.y - radius}, {c.x + radius, height, c.y + radius});
    }

    void PlanIndustrial(const GroundRect& lot) {
        const bool alongX = rng_.Value() < 0.5f;
        const int strips = rng_.Range(1, 4);
        const float length = alongX ? lot.depth() : lot.width();
        const float step = length / static_cast<float>(strips);
        for (int s = 0; s < strips; ++s) {
            const float a = (alongX ? lot.z0 : lot.x0) + step * static_cast<float>(s);
            const GroundRect strip =
                (alongX ? GroundRect{lot.x0, a, lot.x1, a + step} : GroundRect{a, lot.z0, a + step, lot.z1})
                    .Inflated(-3);
            if (Headroom(strip) < 19) {
                continue;
            }
            const int g = BlockGroup();
            if (rng_.Value() < 0.22f) {
                const float radius = std::min(strip.width(), strip.depth()) * 0.42f;
                const Vec2 c = strip.center();
                const Vec2 offset = alongX ? Vec2{radius * 2.2f, 0} : Vec2{0, radius * 2.2f};
                const float height = rng_.Range(8.0f, 16.0f);
                for (float f : {-1.0f, 0.0f, 1.0f}) {
                    Tank(c + offset * f, radius, height, g);
                }
                continue;
            }
            const float height = rng_.Range(8.0f, 16.0f);
            const Color wall = Pick(rng_, kIndustry);
            if (rng_.Value() < 0.35f) {
                CityBox& b = AddBox({strip.x0, 0, strip.z0}, {strip.x1, height, strip.z1}, CitySurface::Plain,
                                    wall, wall, -1);
                b.hasRoof = false;
                const float ridge = 2.5f;
                plan_.gables.push_back({strip, height, ridge, strip.width() >= strip.depth(), kSteel, wall});
                AddCollider(g, {strip.x0, 0, strip.z0}, {strip.x1, height + ridge * 0.6f, strip.z1});
            } else {
                AddBox({strip.x0, 0, strip.z0}, {strip.x1, height, strip.z1}, CitySurface::Plain, wall,
                       Pick(rng_, kFlatRoof), g);
            }
        }
        if (nearBayShore(lot) && rng_.Value() < 0.5f) {
            Crane(lot);
        }
    }

    bool nearBayShore(const GroundRect& lot) const {
        const GroundRect& bay = plan_.water[static_cast<size_t>(bayIndex_)];
        return lot.Inflated(pitch_ * 0.5f).Overlaps(bay);
    }

    // A harbour crane on the quay: a lattice tower and a jib over the water.
    void Crane(const GroundRect& lot) {
        const GroundRect& bay = plan_.water[static_cast<size_t>(bayIndex_)];
        const bool south = lot.z0 - bay.z1 < pitch_;
        const Vec2 foot = south ? Vec2{lot.center().x, lot.z0 + 3} : Vec2{lot.x1 - 3, lot.center().y};
        if (Headroom(GroundRect{foot.x, foot.y, foot.x, foot.y}.Inflated(30)) < 52) {
            return;
        }
        const float height = rng_.Range(35.0f, 50.0f);
        AddBox({foot.x - 1.5f, 0, foot.y - 1.5f}, {foot.x + 1.5f, height, foot.y + 1.5f}, CitySurface::Plain,
               kCraneYellow, kCraneYellow, BlockGroup());
        const float jib = 40;
        const Vec3 dir = south ? Vec3{0, 0, -1} : Vec3{1, 0, 0};
        const Vec3 c = Vec3{foot.x, height + 1, foot.y} + dir * (jib * 0.5f - 8);
        plan_.beams.push_back({c, {1.6f, 1.6f, jib}, {0, south ? 0.0f : 90.0f, 0}, kCraneYellow});
    }

    void PlanPark(const GroundRect& lot) {
        const GroundRect* pond = pondIndex_ >= 0 ? &plan_.water[static_cast<size_t>(pondIndex_)] : nullptr;
        const float spacing = 15;
        for (float z = lot.z0 + spacing * 0.5f; z < lot.z1; z += spacing) {
            for (float x = lot.x0 + spacing * 0.5f; x < lot.x1; x += spacing) {
                const Vec2 at{x + rng_.Range(-5.0f, 5.0f), z + rng_.Range(-5.0f, 5.0f)};
                if (rng_.Value() < 0.35f || (pond && pond->Inflated(5).Contains(at.x, at.y))) {
                    continue;
                }
                Tree(at);
            }
        }
    }

    void PlanPlaza(const GroundRect& lot) {
        const float spacing = 12;
        for (float x = lot.x0 + 6; x < lot.x1; x += spacing) {
            Tree({x, lot.z0 + 5});
            Tree({x, lot.z1 - 5});
        }
        const Vec2 c = lot.center();
        if (Headroom(GroundRect{c.x, c.y, c.x, c.y}.Inflated(8)) >= 1.2f) {
            AddBox({c.x - 6, 0, c.y - 6}, {c.x + 6, 1.2f, c.y + 6}, CitySurface::Plain, kConcrete, kConcrete,
                   BlockGroup());
        }
    }

    // Street segments by their grid position: a north-south segment of street k between crossings j and
    // j + 1, or an east-west one of street row j between crossings k and k + 1.
    bool StreetDrivable(int k, int j, bool alongX) const {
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

    bool NearGroundPad(const Vec3& a, const Vec3& b) const {
        const GroundRect seg{std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)};
        return std::any_of(pads_.begin(), pads_.end(), [&](const PadSite& pad) {
            return pad.position.y < p_.rooftopPadHeight &&
                   seg.DistanceTo(pad.position.x, pad.position.z) <= p_.padClearRadius;
        });
    }

    // Closed loops around rectangles of blocks, waypoints at every crossing, in the right-hand lane.
    void PlanTraffic() {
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
            if (!used.insert({k0, j0, k1, j1}).second) {
                continue;
            }
            // Crossings around the rectangle, anticlockwise seen from above: east along the south side, north
            // up the east side, west along the north side, south down the west side.
            std::vector<std::pair<int, int>> ring;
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
                Vec3 offset = Vec3::Cross(Vec3::Up(), in) * kLane;
                if (Vec3::Dot(in, out) < 0.5f) {
                    offset += Vec3::Cross(Vec3::Up(), out) * kLane;
                }
                path.points.push_back(here + offset);
            }
            for (size_t a = 0; a < m && ok; ++a) {
                ok = !NearGroundPad(path.points[a], path.points[(a + 1) % m]);
            }
            if (!ok) {
                continue;
            }
            const int markers = std::clamp(static_cast<int>(m) / 4, 2, 4);
            for (int s = 0; s < markers; ++s) {
                path.markers.push_back((static_cast<int>(m) * s / markers) & ~1);
            }
            char name[32];
            std::snprintf(name, sizeof name, "TrafficPath_%02d",
                          static_cast<int>(plan_.trafficPaths.size()) + 1);
            path.name = name;
            plan_.trafficPaths.push_back(std::move(path));
        }
    }

    // Boats: one loop in the bay inside the city, one up the river's east half and back down its west half.
    void PlanBoats() {
        const float y = p_.waterLevel + 0.5f;
        const GroundRect& bay = plan_.water[static_cast<size_t>(bayIndex_)];
        const GroundRect inner{std::max(bay.x0, -half_) + 120, std::max(bay.z0, -half_) + 120,
                               std::min(bay.x1, half_) - 120, std::min(bay.z1, half_) - 120};
        if (inner.width() > 0 && inner.depth() > 0) {
            CityPath loop{"BoatPath_Bay", {}, {}};
            const Vec2 c = inner.center();
            for (int a = 0; a < 12; ++a) {
                const float t = static_cast<float>(a) / 12 * 2 * engine::kPi;
                loop.points.push_back(
                    {c.x + std::cos(t) * inner.width() * 0.5f, y, c.y + std::sin(t) * inner.depth() * 0.5f});
            }
            plan_.pointPaths.push_back(std::move(loop));
        }
        CityPath river{"BoatPath_River", {}, {}};
        const float lane = pitch_ * 0.32f;
        for (int j = bayRows_; j < n_; ++j) {
            const float x = StreetX(riverCol_[static_cast<size_t>(j)] + 1);
            river.points.push_back({x + lane, y, (StreetZ(j) + StreetZ(j + 1)) * 0.5f});
        }
        for (int j = n_ - 1; j >= bayRows_; --j) {
            const float x = StreetX(riverCol_[static_cast<size_t>(j)] + 1);
            river.points.push_back({x - lane, y, (StreetZ(j) + StreetZ(j + 1)) * 0.5f});
        }
        plan_.pointPaths.push_back(std::move(river));
    }

    const CityParams& p_;
    const std::vector<PadSite>& pads_;
    CityPlan& plan_;
    engine::Random rng_;
    int n_ = 0;
    float pitch_ = 0;
    float half_ = 0;
    float sw_ = 0;
    float extent_ = 0;
    float r1_ = 0;
    float r2_ = 0;
    int bayRows_ = 0;
    int bayCol_ = 0;
    int bayIndex_ = -1;
    int pondIndex_ = -1;
    int riverPieces_ = 0;
    std::vector<int> riverCol_;
    std::vector<District> districts_;
    std::vector<bool> bridgeRow_;
    std::vector<GroundRect> bridgeSpans_;
    int block_ = -1;
    std::pair<int, int> blockName_;
};

} // namespace

CityPlan PlanCity(const CityParams& params, const std::vector<PadSite>& pads) {
    CityPlan plan;
    Planner(params, pads, plan).Run();
    return plan;
}

} // namespace game
