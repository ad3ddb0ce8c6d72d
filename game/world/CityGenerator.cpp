/*
 * Builds the city in the scene on waking, and again on each call of Build. Build destroys the
 * previous city, checks the sizes, scans the scenes for helipads and has PlanCity turn both into a
 * plan. From that plan it makes render tiles, colliders grouped under a few kinematic bodies, and
 * waypoint objects, all under one "City" object that stays inactive until it is complete. The
 * three building steps read plan_, so it must exist until the last has run. It is then dropped,
 * and plan() makes it again on demand from the stored parameters and pads.
 */
#include "game/world/CityGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/world/CityGeometry.h"
#include "game/world/CityMaterials.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace game {

using engine::Object;
using engine::Transform;
using engine::Vec3;

ROTOR_REFLECT(CityGenerator) {
    ROTOR_FIELD(seed, "drives every random choice of the city");
    ROTOR_FIELD(citySize, "edge of the square city, m");
    ROTOR_FIELD(blockPitch, "street centre to street centre, m");
    ROTOR_FIELD(streetWidth, "kerb to kerb, m");
    ROTOR_FIELD(tileBlocks, "blocks along each edge of a render tile");
    ROTOR_FIELD(waterLevel, "height of the river and bay surface, m");
    ROTOR_FIELD(groundExtent, "edge of the square of land and sea under everything, m");
    ROTOR_FIELD(helipadClearRadius, "no building or tree closer than this to a pad's centre, m");
    ROTOR_FIELD(helipadSize, "edge of the square platform under each pad, m");
    ROTOR_FIELD(rooftopHelipadHeight, "pads at least this high stand on a building of their height, m");
    ROTOR_FIELD(farTileDistance,
                "from this far from a camera, m, a tile draws its plainer far version; 0 never");
    ROTOR_METHOD(Build);
}

namespace {

// Building bodies along each edge of the city.
constexpr int kBodyRegions = 4;

// Indexed by the surface number in BuildTiles, so the order must follow the CitySurface values. A
// surface added without a name would leave a null pointer here, which the joining of the part's
// name cannot take.
const char* const kSurfaceNames[kCitySurfaceCount] = {"Facade", "Glass", "Plain", "Road", "Water", "Helipad"};

} // namespace

void CityGenerator::Awake() {
    Build();
}

// Returns null before the first Build. Afterwards it plans again on the first call and keeps the
// result, using params_ and pads_ as the last Build left them, not the fields as they are now. The
// next Build replaces the plan, so callers must not hold the pointer across it.
const CityPlan* CityGenerator::plan() const {
    if (!plan_ && built_) {
        plan_ = std::make_unique<CityPlan>(PlanCity(params_, pads_));
    }
    return plan_.get();
}

Object* CityGenerator::city() const {
    return city_.Get();
}

// Walks the object trees of all scenes. A pad is an object with a direct child named
// "PivotHelipad"; the name and position are taken from the object itself, not from the child. The
// tree of the current city is skipped, so generated objects cannot be taken for pads.
std::vector<PadSite> CityGenerator::FindPads() const {
    std::vector<PadSite> pads;
    const Transform* own = city_ ? &city_->transform() : nullptr;
    std::function<void(const Transform&)> visit = [&](const Transform& t) {
        if (&t == own) {
            return;
        }
        for (const Transform* child : t.children()) {
            if (child->gameObject().name() == "PivotHelipad") {
                PadSite pad{t.gameObject().name(), t.position()};
                std::vector<engine::MeshRenderer*> own;
                t.gameObject().GetComponentsInChildren(own, true);
                for (const engine::MeshRenderer* r : own) {
                    const float low = r->bounds().min().y;
                    // drawsItself also tells whether an earlier renderer has set lowestPoint: the
                    // first one sets it and the later ones can only lower it.
                    pad.lowestPoint = pad.drawsItself ? std::min(pad.lowestPoint, low) : low;
                    pad.drawsItself = true;
                }
                pads.push_back(pad);
                // Stops after one match, so several pivots under one object give one pad. The loop
                // below still visits all the children, so pads nested deeper are found too.
                break;
            }
        }
        for (const Transform* child : t.children()) {
            visit(*child);
        }
    };
    for (const auto& scene : world().scenes()) {
        for (const Object* root : scene->roots()) {
            visit(root->transform());
        }
    }
    return pads;
}

void CityGenerator::Build() {
    // The old city must go at once and not at some later point, because the scan for pads and the
    // new objects follow within this same call.
    if (Object* old = city()) {
        world().DestroyImmediate(old);
    }
    CityParams params;
    params.seed = static_cast<uint32_t>(seed);
    params.citySize = citySize;
    params.blockPitch = blockPitch;
    params.streetWidth = streetWidth;
    params.tileBlocks = tileBlocks;
    params.waterLevel = waterLevel;
    params.groundExtent = groundExtent;
    params.padClearRadius = helipadClearRadius;
    params.padSize = helipadSize;
    params.rooftopPadHeight = rooftopHelipadHeight;
    // The limits are written as what must hold and then negated, so a size that is not a number
    // fails as well. A pitch of at most an eighth of the city gives room for eight blocks along
    // each edge: a 4000 m city allows up to 500 m.
    if (!(citySize >= 1000 && blockPitch >= 40 && blockPitch <= citySize / 8 && streetWidth > 0 &&
          streetWidth < blockPitch * 0.5f && tileBlocks >= 1 && groundExtent > citySize)) {
        engine::Log::Error("CityGenerator: sizes out of range (citySize " + std::to_string(citySize) +
                           ", blockPitch " + std::to_string(blockPitch) + ", streetWidth " +
                           std::to_string(streetWidth) + ", tileBlocks " + std::to_string(tileBlocks) +
                           ", groundExtent " + std::to_string(groundExtent) + "); building the default city");
        // The limits depend on one another, so the five sizes are replaced together, even when a
        // single one is out of range. The seed, water level and helipad settings stay as given.
        const CityParams defaults;
        params.citySize = defaults.citySize;
        params.blockPitch = defaults.blockPitch;
        params.streetWidth = defaults.streetWidth;
        params.tileBlocks = defaults.tileBlocks;
        params.groundExtent = defaults.groundExtent;
    }

    // Kept after the plan is dropped, so that plan() can make it again. The pads are scanned
    // before the new city object exists.
    params_ = params;
    pads_ = FindPads();
    built_ = true;
    plan_ = std::make_unique<CityPlan>(PlanCity(params_, pads_));
    triangles_ = 0;
    meshes_ = 0;
    colliders_ = 0;

    // Built inactive and switched on once whole, so each part wakes exactly once.
    Object* city = world().CreateObject("City", &transform());
    city->SetActive(false);
    // The plan's coordinates are used as world positions and as local collider centres, so the
    // root stands at the world origin without rotation, wherever this object is.
    city->transform().SetPositionAndRotation(Vec3::Zero(), engine::Quat::Identity());
    city_ = city;
    BuildTiles(*city);
    BuildColliders(*city);
    BuildPaths(*city);
    city->SetActive(true);
    // The city's objects now hold everything drawn, collided with and driven along; the plan's lists of
    // boxes, flats and trees are megabytes that nothing reads again.
    plan_.reset();
}

// BuildCityGeometry calls back once per tile with a buffer for each surface, and each buffer that
// is not empty becomes one object with its own mesh and renderer. The index just past the grid
// stands for the surroundings. With 5 tiles per side, index 7 is "Tile_2_1" and index 25 is
// "Surroundings".
void CityGenerator::BuildTiles(Object& parent) {
    const CityMaterialSet materials = MakeCityMaterials();
    Object* tiles = world().CreateObject("Tiles", &parent.transform());
    engine::RenderSystem& render = world().GetSystem<engine::RenderSystem>();
    const int perSide = plan_->tilesPerSide;
    BuildCityGeometry(*plan_, [&](int t, SurfaceBuffers& buffers, const SurfaceTriangles& far) {
        char name[32];
        if (t == perSide * perSide) {
            std::snprintf(name, sizeof name, "Surroundings");
        } else {
            std::snprintf(name, sizeof name, "Tile_%d_%d", t % perSide, t / perSide);
        }
        Object* tile = world().CreateObject(name, &tiles->transform());
        for (int s = 0; s < kCitySurfaceCount; ++s) {
            MeshBuffer& buffer = buffers[static_cast<size_t>(s)];
            if (buffer.empty()) {
                continue;
            }
            const std::string partName = std::string(name) + "_" + kSurfaceNames[s];
            triangles_ += buffer.triangleCount();
            Object* part = world().CreateObject(partName, &tile->transform());
            const size_t farTriangles = far[static_cast<size_t>(s)];
            // Decided before TakeMesh, while the buffer still holds its triangles. A far version
            // is set only if it would draw fewer triangles than the full one.
            const bool hasFar = farTileDistance > 0 && farTriangles < buffer.triangleCount();
            // Surfaces drawn without a texture leave their coordinates behind, 8 of 28 bytes a vertex.
            const std::shared_ptr<engine::Material>& material = materials[static_cast<size_t>(s)];
            std::shared_ptr<engine::Mesh> mesh = buffer.TakeMesh(partName, material->mainTexture != nullptr);
            // Nothing reads the tiles back: once uploaded, only the backend keeps them. Uploading each tile
            // as it is built keeps the lists of one tile in memory at a time rather than the whole city's.
            mesh->MarkNoLongerReadable();
            render.Preload(*mesh);
            part->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
            auto* renderer = part->AddComponent<engine::MeshRenderer>();
            renderer->SetSharedMaterial(material);
            // Far away the tile draws the leading part of its indices, without its trees, cables and jibs.
            if (hasFar) {
                // Three indices per triangle: 1000 far triangles mean the first 3000 indices. This
                // depends on the buffer holding the triangles of the far version first.
                renderer->farIndexCounts = {static_cast<int>(farTriangles * 3)};
                renderer->farDistance = farTileDistance;
            }
            ++meshes_;
        }
    });
}

// Turns each collider group into one object with a box per entry. Groups with a tile go under the
// body of their region, and those with a negative tile hang directly under "Colliders" without a
// rigid body.
void CityGenerator::BuildColliders(Object& parent) {
    Object* colliders = world().CreateObject("Colliders", &parent.transform());
    // The buildings form a few bodies that never move, each over a fixed share of the city (kBodyRegions
    // along each edge, whatever the city's size): one kinematic body with many boxes costs the simulation far
    // less than thousands of separate static ones, its tree of boxes finds the few a mover reaches, and the
    // physics step visits every body, so their number does not grow with the city.
    const int perSide = plan_->tilesPerSide;
    // A city with fewer than four tiles per side uses one region per tile, so no region is left
    // without tiles.
    const int regions = std::min(perSide, kBodyRegions);
    std::vector<Object*> bodies(static_cast<size_t>(regions * regions), nullptr);
    for (const ColliderGroup& g : plan_->groups) {
        if (g.centers.empty()) {
            continue;
        }
        Transform* under = &colliders->transform();
        if (g.tile >= 0) {
            // Multiplying before the integer division spreads the tiles evenly over the regions,
            // and the result stays below regions. With 10 tiles per side and 4 regions, tile 37 is
            // column 7, row 3: rx = 28 / 10 = 2 and rz = 12 / 10 = 1, which is body 6.
            const int rx = g.tile % perSide * regions / perSide;
            const int rz = g.tile / perSide * regions / perSide;
            Object*& body = bodies[static_cast<size_t>(rz * regions + rx)];
            // Made when the first group needs it, so a region without buildings gets no body. The
            // reference writes the new body back into the list for the groups that follow.
            if (!body) {
                body = world().CreateObject("Buildings_" + std::to_string(rx) + "_" + std::to_string(rz),
                                            &colliders->transform());
                auto* rb = body->AddComponent<engine::Rigidbody>();
                rb->isKinematic = true;
                rb->useGravity = false;
            }
            under = &body->transform();
        }
        Object* o = world().CreateObject(g.name, under);
        for (size_t b = 0; b < g.centers.size(); ++b) {
            auto* box = o->AddComponent<engine::BoxCollider>();
            box->center = g.centers[b];
            box->size = g.sizes[b];
        }
        colliders_ += g.centers.size();
    }
}

// Lays out both kinds of path as empty objects at the planned points, in path order. The names
// differ in form: traffic waypoints count from 1, as in "WayPoint_1", while the points of the
// other paths count from 0 after the path's own name.
void CityGenerator::BuildPaths(Object& parent) {
    Object* traffic = world().CreateObject("TrafficPaths", &parent.transform());
    for (const CityPath& path : plan_->trafficPaths) {
        Object* p = world().CreateObject(path.name, &traffic->transform());
        for (size_t i = 0; i < path.points.size(); ++i) {
            Object* w = world().CreateObject("WayPoint_" + std::to_string(i + 1), &p->transform());
            w->transform().SetPosition(path.points[i]);
        }
        // A marker holds an index into the path's points, and its name counts the markers, not the
        // waypoints. With markers 0 and 4, "WayPoint_2_ref" stands where "WayPoint_5" is.
        for (size_t k = 0; k < path.markers.size(); ++k) {
            Object* m = world().CreateObject("WayPoint_" + std::to_string(k + 1) + "_ref", &p->transform());
            m->transform().SetPosition(path.points[static_cast<size_t>(path.markers[k])]);
        }
    }
    Object* points = world().CreateObject("PointPaths", &parent.transform());
    for (const CityPath& path : plan_->pointPaths) {
        Object* p = world().CreateObject(path.name, &points->transform());
        for (size_t i = 0; i < path.points.size(); ++i) {
            Object* w = world().CreateObject(path.name + "-w-" + std::to_string(i), &p->transform());
            w->transform().SetPosition(path.points[i]);
        }
    }
}

} // namespace game
