#pragma once
// The drawn city: every part of a city plan merged into one mesh buffer per surface and render tile, plus
// one more set for the land and sea around the city square.

#include "game/world/CityLayout.h"
#include "game/world/MeshBuffer.h"

#include <array>
#include <functional>

namespace game {

// One mesh buffer per surface.
using SurfaceBuffers = std::array<MeshBuffer, kCitySurfaceCount>;

// Triangles of each surface's buffer, for CityTileVisitor.
using SurfaceTriangles = std::array<size_t, kCitySurfaceCount>;

// Called with each tile's buffers in turn: tile counts row by row from the south-west (x + z * tilesPerSide),
// and the land and sea around the city come last as tile tilesPerSide * tilesPerSide. The first far[s]
// triangles of buffers[s] are the tile's plainer version for cameras far away: the ground, streets, water,
// buildings and roofs, without the trees, bridge cables and crane jibs, which follow them. The buffers are
// emptied before the next tile is built; take their meshes during the call.
using CityTileVisitor = std::function<void(int tile, SurfaceBuffers& buffers, const SurfaceTriangles& far)>;

// Merges the plan's flats, boxes, roofs, trees and beams into tile buffers, one tile at a time, so that only
// one tile's geometry is held at once however big the city.
void BuildCityGeometry(const CityPlan& plan, const CityTileVisitor& visit);

} // namespace game
