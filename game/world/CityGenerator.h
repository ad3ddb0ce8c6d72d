#pragma once
// The city, generated from a seed when the main scene wakes: a street grid over 8750 x 8750 m centred on the
// world origin with a tall downtown, lower districts around it, parks with trees, a river winding into a bay,
// bridges, and ground and sea reaching well beyond the out-of-bounds limits. The same seed always builds the
// same city; the generator draws only from its own random numbers.
//
// Helipads are authored in the scene: every object with a child named "PivotHelipad" is a helipad centred
// on its own position. Nothing is built within helipadClearRadius of a pad, and beyond it nothing rises above
// a cone that climbs 1 m per metre from the pad's height, so every pad has a clear approach from every side.
// Every pad stands on a platform
// whose top is the pad's height, a building when the pad is at least rooftopHelipadHeight up, with the "H"
// painted on top. A pad with renderers of its own keeps its own surface: a rooftop one gets a building up to
// the pad's lowest point, a ground one no platform at all.
//
// What it builds, under one "City" object at the world origin:
//   City/Tiles/Tile_<x>_<z>/Tile_<x>_<z>_<Surface>   merged static meshes, one per material and city tile
//                                                    (x and z count tiles from the south-west); the land and
//                                                    sea beyond the city are Tiles/Surroundings/...
//   City/Colliders/Ground                            box colliders of the land (top at y = 0, road level)
//   City/Colliders/Water_Bay, Water_River, Water_Pond  solid box colliders of the water (names carry "Water")
//   City/Colliders/Bridge_<nn>                       deck, rails and pylons of each bridge
//   City/Colliders/Buildings_<x>_<z>/Block_<i>_<j>  every building of block (i, j), in the one kinematic
//                                                    body of its part of the city (it never moves; the
//                                                    city is cut into at most 4 x 4 such parts)
//   City/Colliders/HelipadBase_<pad name>            the platform under a pad
//   City/TrafficPaths/TrafficPath_<nn>               closed street loops for traffic: children
//                                                    "WayPoint_1" ... "WayPoint_<n>" in driving order (right-
//                                                    hand lane, one at every crossing; the last leads back to
//                                                    the first) and start markers "WayPoint_<k>_ref", k from
//                                                    1, each on an even-numbered list position
//   City/PointPaths/BoatPath_Bay, BoatPath_River     closed loops of points on the water named
//                                                    "<path>-w-0", "<path>-w-1", ... in travel order

#include "engine/core/Component.h"
#include "game/world/CityLayout.h"

#include <memory>

namespace engine {
class Object;
}

namespace game {

class CityGenerator : public engine::Behaviour {
    ROTOR_COMPONENT(CityGenerator, engine::Behaviour)
public:
    int seed = 1;                   // drives every random choice of the city
    float citySize = 8750;          // edge of the square city, m
    float blockPitch = 125;         // street centre to street centre, m
    float streetWidth = 20;         // kerb to kerb, m
    int tileBlocks = 7;             // blocks along each edge of a render tile
    float waterLevel = -4;          // height of the river and bay surface, m
    float groundExtent = 26000;     // edge of the square of land and sea under everything, m
    float helipadClearRadius = 40;  // no building or tree closer than this to a pad's centre, m
    float helipadSize = 26;         // edge of the square platform under each pad, m
    float rooftopHelipadHeight = 2; // pads at least this high stand on a building of their height, m
    float farTileDistance = 1000;   // from this far from a camera, m, tiles draw their far version; 0 never

    // Builds the city now, replacing any city this generator built before.
    void Build();

    // The plan of the city last built; null before the first build. Nothing in the game reads it once the
    // city stands, so the build lets it go and this plans the same city again from the same settings and
    // pads when asked.
    const CityPlan* plan() const;
    // The "City" object; null before the first build.
    engine::Object* city() const;
    // Triangles in the city's meshes.
    size_t triangleCount() const { return triangles_; }
    // Mesh renderers the city draws with.
    size_t meshCount() const { return meshes_; }
    // Box colliders of the city.
    size_t colliderCount() const { return colliders_; }

private:
    void Awake();
    // Every object of the loaded scenes with a child named "PivotHelipad", outside this city.
    std::vector<PadSite> FindPads() const;
    void BuildTiles(engine::Object& parent);
    void BuildColliders(engine::Object& parent);
    void BuildPaths(engine::Object& parent);

    // What the last build planned from: with these the plan can always be made again, identical.
    CityParams params_;
    std::vector<PadSite> pads_;
    bool built_ = false;
    mutable std::unique_ptr<CityPlan> plan_;
    engine::Ref<engine::Object> city_;
    size_t triangles_ = 0;
    size_t meshes_ = 0;
    size_t colliders_ = 0;
};

} // namespace game
