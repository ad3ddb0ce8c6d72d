#pragma once
// The plan of the generated city, made from a seed before any scene object exists: a street grid of square
// blocks centred on the world origin, districts (a tall downtown, midtown, residential and industrial
// quarters, parks and plazas), a river that winds from the north edge into a bay in the south-east, bridges
// where streets cross the river, the buildings, roofs and trees of every block, the land and water pieces
// that carry the colliders, clear ground around the helipads, and the traffic and boat paths.
//
// Axes: x east, y up, z north; metres. The street grid has a street on every multiple of the block pitch
// from the city's west (south) edge; block (i, j) lies between streets i and i + 1 along x and j and j + 1
// along z. Road level is y = 0; water surfaces lie below it so that bridge decks carry the roads across at
// road level.

#include "engine/math/MathUtil.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// An axis-aligned rectangle on the ground, metres.
struct GroundRect {
    float x0 = 0; // west edge
    float z0 = 0; // south edge
    float x1 = 0; // east edge
    float z1 = 0; // north edge

    float width() const { return x1 - x0; }
    float depth() const { return z1 - z0; }
    engine::Vec2 center() const { return {(x0 + x1) * 0.5f, (z0 + z1) * 0.5f}; }
    // The rectangle grown by d metres on every side (shrunk for negative d).
    GroundRect Inflated(float d) const { return {x0 - d, z0 - d, x1 + d, z1 + d}; }
    bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    // True when the two share more than an edge.
    bool Overlaps(const GroundRect& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
    // Distance from a point to the nearest point of the rectangle, 0 inside, metres.
    float DistanceTo(float x, float z) const;
};

// Which material draws a surface.
enum class CitySurface {
    Facade,  // walls with windows
    Glass,   // curtain-wall towers
    Plain,   // roofs, sheds, quays, bridges, trees, paving: vertex colour only
    Road,    // street surface with lane markings, texture across the street
    Water,   // river, bay and ponds
    Helipad, // pad tops with the "H" marking
};
inline constexpr int kCitySurfaceCount = 6;

enum class District { Downtown, Midtown, Residential, Industrial, Park, Plaza, Water };

// Settings of a city; every city with the same settings and pads is the same.
struct CityParams {
    uint32_t seed = 1;          // drives every random choice
    float citySize = 8750;      // edge of the square city centred on the origin, m
    float blockPitch = 125;     // street centre to street centre, m
    float streetWidth = 20;     // kerb to kerb, m
    int tileBlocks = 7;         // blocks along each edge of a render tile
    float waterLevel = -4;      // height of the river and bay surface, m
    float groundExtent = 26000; // edge of the square ground (land and sea) centred on the origin, m
    float padClearRadius = 40;  // nothing is built closer than this to a helipad's centre, m (and beyond it
                                // nothing above a cone rising 1 m per m from the pad's height)
    float padSize = 26;         // edge of the square platform under each helipad, m
    float rooftopPadHeight = 2; // pads at least this high stand on a building of their height, m
};

// A helipad found in the scene: its object name and world position (the pad surface is at position.y).
// A pad that draws itself (it has renderers of its own) keeps its own surface: the platform under it stops at
// its lowest point and carries no "H".
struct PadSite {
    std::string name;         // scene object name
    engine::Vec3 position;    // world position, m
    bool drawsItself = false; // the pad has its own renderers
    float lowestPoint = 0;    // bottom of its own renderers when it draws itself, world height, m
};

struct CityBlock {
    int i = 0;       // column of the block, west to east
    int j = 0;       // row of the block, south to north
    GroundRect rect; // kerb line, m
    District district = District::Residential;
};

// A box drawn with upright walls of one surface and, optionally, a flat roof; with a collider group it also
// collides.
struct CityBox {
    engine::Vec3 lo;                         // lowest corner, m
    engine::Vec3 hi;                         // highest corner, m
    CitySurface walls = CitySurface::Facade; // material of the sides
    engine::Color wallColor;                 // tint of the sides
    engine::Color roofColor;                 // colour of the top
    CitySurface roof = CitySurface::Plain;   // material of the top
    bool hasRoof = true;                     // draws the top face
    unsigned sides = 0xF;                    // walls drawn: bit 0 south, 1 east, 2 north, 3 west
    int group = -1;                          // index into CityPlan::groups, -1 for no collider
};

// A pitched roof over a rectangle: two slopes meeting at a ridge and two gable ends.
struct CityGable {
    GroundRect rect;         // eaves outline, m
    float baseY = 0;         // eaves height, m
    float ridge = 3;         // ridge height above the eaves, m
    bool ridgeAlongX = true; // ridge runs east-west
    engine::Color roofColor; // slopes
    engine::Color wallColor; // gable ends
};

struct CityTree {
    engine::Vec3 base;    // foot of the trunk, m
    float height = 10;    // to the crown's top, m
    float radius = 3;     // crown radius, m
    bool conifer = false; // two stacked cones instead of a round crown
    engine::Color crown;  // foliage colour
};

// A flat piece of ground at road level or a water surface.
struct CityFlat {
    GroundRect rect; // outline, m
    float y = 0;     // height, m
    CitySurface surface = CitySurface::Plain;
    engine::Color color;     // tint
    bool roadAlongX = false; // Road: the street runs east-west (lane markings along x)
};

// A slanted or thin visual part (bridge cables, crane jibs): no collider.
struct CityBeam {
    engine::Vec3 center; // m
    engine::Vec3 size;   // edge lengths in its own axes, m
    engine::Vec3 euler;  // orientation, degrees
    engine::Color color; // tint
};

// The boxes of one collider object: ground pieces, water, a bridge, a block's buildings, a pad's base.
struct ColliderGroup {
    std::string name;                  // scene object name ("Water_..." for water)
    int tile = -1;                     // a block's render tile (its buildings join that tile's body), else -1
    std::vector<engine::Vec3> centers; // box centres in world axes, m
    std::vector<engine::Vec3> sizes;   // box edge lengths, m
};

// A polyline of points with optional start markers (indices of points where a marker stands).
struct CityPath {
    std::string name;                 // scene object name
    std::vector<engine::Vec3> points; // in travel order, m
    std::vector<int> markers;         // point indices of the start markers, numbered from 1 in order
};

struct CityPlan {
    CityParams params;
    int blocksPerSide = 0;              // blocks along each edge of the city
    int tilesPerSide = 0;               // render tiles along each edge of the city
    engine::Vec2 downtownCenter;        // m
    std::vector<CityBlock> blocks;      // land blocks (water blocks are left out)
    std::vector<GroundRect> water;      // water surfaces (river, bay, ponds)
    std::vector<float> waterLevels;     // height of each water surface, m
    std::vector<GroundRect> land;       // land pieces that tile the ground outside the water
    std::vector<CityBox> boxes;         // buildings, bases, decks, rails, piers, quays
    std::vector<CityGable> gables;      // pitched roofs
    std::vector<CityTree> trees;        // park, garden and riverside trees
    std::vector<CityFlat> flats;        // streets, crossings, pavements, lots, water surfaces
    std::vector<CityBeam> beams;        // cables and jibs
    std::vector<ColliderGroup> groups;  // collider objects
    std::vector<CityPath> trafficPaths; // closed street loops, right-hand lane
    std::vector<CityPath> pointPaths;   // closed boat loops on the water
    std::vector<GroundRect> padAreas;   // the platform outline of each pad, in pad order
    int bridgeCount = 0;                // bridges across the river
};

// Plans the city for the settings and the helipads.
CityPlan PlanCity(const CityParams& params, const std::vector<PadSite>& pads);

// The render tile a ground point falls in (x and z index from the south-west), or -1 when it lies outside
// the city square.
int CityTileIndex(const CityPlan& plan, float x, float z);

} // namespace game
