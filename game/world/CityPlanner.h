#pragma once
// The planner behind PlanCity, shared by the files that each plan one concern of the city: the street grid
// and its districts (CityStreets.cpp), water, land and bridges (CityWater.cpp), helipads and the buildings of
// every block (CityBuildings.cpp), traffic and boat loops (CityPlanTraffic.cpp); CityLayout.cpp holds the shared
// steps. Only those files include it.

#include "engine/core/Random.h"
#include "game/world/CityLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace game::cityplan {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Colours of the city, picked per building with a little brightness jitter.
inline const Color kStone[] = {{0.86f, 0.84f, 0.80f}, {0.78f, 0.74f, 0.66f}, {0.70f, 0.68f, 0.66f},
                               {0.82f, 0.72f, 0.60f}, {0.66f, 0.46f, 0.38f}, {0.90f, 0.88f, 0.84f},
                               {0.62f, 0.64f, 0.68f}, {0.74f, 0.62f, 0.52f}};
inline const Color kGlass[] = {{0.55f, 0.70f, 0.86f}, {0.50f, 0.76f, 0.76f}, {0.42f, 0.50f, 0.70f},
                               {0.76f, 0.79f, 0.82f}, {0.72f, 0.62f, 0.50f}, {0.46f, 0.62f, 0.56f}};
inline const Color kFlatRoof[] = {
    {0.46f, 0.46f, 0.46f}, {0.56f, 0.55f, 0.51f}, {0.38f, 0.40f, 0.43f}, {0.62f, 0.60f, 0.57f}};
inline const Color kTiles[] = {{0.64f, 0.31f, 0.22f},
                               {0.52f, 0.27f, 0.21f},
                               {0.34f, 0.36f, 0.41f},
                               {0.44f, 0.33f, 0.26f},
                               {0.57f, 0.41f, 0.31f}};
inline const Color kHouse[] = {{0.94f, 0.90f, 0.82f}, {0.86f, 0.78f, 0.65f}, {0.76f, 0.55f, 0.45f},
                               {0.80f, 0.84f, 0.87f}, {0.91f, 0.82f, 0.70f}, {0.72f, 0.76f, 0.63f},
                               {0.89f, 0.80f, 0.77f}};
inline const Color kIndustry[] = {{0.63f, 0.65f, 0.67f},
                                  {0.50f, 0.58f, 0.67f},
                                  {0.73f, 0.71f, 0.63f},
                                  {0.56f, 0.61f, 0.53f},
                                  {0.71f, 0.46f, 0.36f}};
inline const Color kFoliage[] = {
    {0.23f, 0.46f, 0.19f}, {0.29f, 0.51f, 0.21f}, {0.21f, 0.39f, 0.20f}, {0.34f, 0.53f, 0.23f}};
inline const Color kConifer{0.17f, 0.34f, 0.22f};
inline const Color kPavement{0.63f, 0.62f, 0.59f};
inline const Color kPaving{0.56f, 0.55f, 0.53f};
inline const Color kGarden{0.37f, 0.51f, 0.28f};
inline const Color kGrass{0.31f, 0.52f, 0.25f};
inline const Color kFields{0.40f, 0.54f, 0.30f};
inline const Color kYard{0.50f, 0.50f, 0.48f};
inline const Color kAsphalt{0.30f, 0.30f, 0.31f};
inline const Color kConcrete{0.66f, 0.65f, 0.62f};
inline const Color kSteel{0.35f, 0.37f, 0.40f};
inline const Color kCraneYellow{0.90f, 0.70f, 0.15f};

inline constexpr float kPavementWidth = 4;    // m of pavement along each kerb
inline constexpr float kLane = 3.5f;          // traffic drives this far right of the street's centre line, m
inline constexpr float kDeckThickness = 1.6f; // bridge decks, m
inline constexpr float kGroundDepth = 20;     // ground collider thickness below road level, m
inline constexpr float kWaterDepth = 6;       // water collider thickness below its surface, m
inline constexpr float kPondLevel = -1;       // park ponds lie shallower than the river, m
inline constexpr float kSlabSize = 1000;      // largest ground and water collider box, m
// Rise of the clear cone around each helipad beyond its radius, m per m.
inline constexpr float kApproachSlope = 1;

template <size_t N>
Color Pick(engine::Random& rng, const Color (&palette)[N]) {
    const Color c = palette[rng.Range(0, static_cast<int>(N))];
    const float k = rng.Range(0.92f, 1.06f);
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), 1};
}

// Plans one city from its settings and helipads into a CityPlan; every choice comes from one random stream,
// in the order Run takes the steps.
class CityPlanner {
public:
    CityPlanner(const CityParams& params, const std::vector<PadSite>& pads, CityPlan& plan)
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
    // Shared steps (CityLayout.cpp): headroom over the pads, collider groups, boxes and water.
    // How high anything may stand on the rectangle, m: nothing within the clear radius of a helipad, and
    // beyond it nothing above a cone rising kApproachSlope metres per metre from the pad's height, so that
    // every pad can be flown to from any side. Unlimited far from every pad.
    float Headroom(const GroundRect& r) const;
    int NewGroup(std::string name);
    void AddCollider(int group, const Vec3& lo, const Vec3& hi);
    // Boxes from y0 to y1 over a rectangle, cut into squares of at most kSlabSize: the simulation's ray and
    // contact tests lose precision against boxes kilometres across.
    void AddSlabs(int group, const GroundRect& r, float y0, float y1);
    CityBox& AddBox(const Vec3& lo, const Vec3& hi, CitySurface walls, const Color& wall, const Color& roof,
                    int group);
    void AddWater(const GroundRect& r, float level);

    // The street grid and its districts (CityStreets.cpp).
    void PlanDistricts();
    // Street segments and crossings on land; bridges where a street row crosses the river.
    void PlanStreets();

    // Water, land and bridges (CityWater.cpp).
    // Appends a water rectangle, merging it into the previous one when they continue each other north.
    void AddRiverPiece(const GroundRect& r);
    // The bay fills the south-east corner beyond the city; the river winds north from it to the far edge,
    // two block columns wide, moving a column east or west every few rows.
    void PlanWater();
    float RiverDistance(const GroundRect& r) const;
    // Tiles the ground square outside the water with as few rectangles as the water edges allow.
    void PlanLand();
    // The water span a street row crosses: from the last land crossing west of the river to the first east.
    std::pair<float, float> RiverSpan(int j) const;
    void PlanBridge(int j, bool signature);

    // Helipad platforms and the buildings of every block (CityBuildings.cpp).
    // Every helipad stands on a platform whose top is the pad: a tower for rooftop pads, a slab otherwise.
    void PlanPads();
    void PlanBlocks();
    // The collider group of the block being planned, made on its first solid box.
    int BlockGroup();
    void PlanPavement(const GroundRect& r, District k);
    void Tower(const GroundRect& lot, float d);
    void PlanDowntown(const GroundRect& lot, float d);
    void PlanMidtown(const GroundRect& lot, float d);
    // A terrace of houses along one side of a block: two or three groups of different height and colour
    // under pitched roofs, with one collider for the whole row.
    void Terrace(const GroundRect& row, bool alongX);
    void House(const GroundRect& r);
    void Trees(const GroundRect& area, int count);
    void Tree(Vec2 at);
    void PlanResidential(const GroundRect& lot);
    void Tank(Vec2 c, float radius, float height, int g);
    void PlanIndustrial(const GroundRect& lot);
    bool nearBayShore(const GroundRect& lot) const;
    // A harbour crane on the quay: a lattice tower and a jib over the water.
    void Crane(const GroundRect& lot);
    void PlanPark(const GroundRect& lot);
    void PlanPlaza(const GroundRect& lot);

    // Traffic and boat loops (CityPlanTraffic.cpp).
    // Street segments by their grid position: a north-south segment of street k between crossings j and
    // j + 1, or an east-west one of street row j between crossings k and k + 1.
    bool StreetDrivable(int k, int j, bool alongX) const;
    bool NearGroundPad(const Vec3& a, const Vec3& b) const;
    // Closed loops around rectangles of blocks, waypoints at every crossing, in the right-hand lane.
    void PlanTraffic();
    // Boats: one loop in the bay inside the city, one up the river's east half and back down its west half.
    void PlanBoats();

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

} // namespace game::cityplan
