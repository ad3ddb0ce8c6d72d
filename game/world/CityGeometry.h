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

// Called with each tile's buffers in turn: tile counts row by row from the south-west (x + z * tilesPerSide),
// and the land and sea around the city come last as tile tilesPerSide * tilesPerSide. The buffers are
// emptied before the next tile is built; take their meshes during the call.
using CityTileVisitor = std::function<void(int tile, SurfaceBuffers& buffers)>;

// Merges the plan's flats, boxes, roofs, trees and beams into tile buffers, one tile at a time, so that only
// one tile's geometry is held at once however big the city.
void BuildCityGeometry(const CityPlan& plan, const CityTileVisitor& visit);

} // namespace game
