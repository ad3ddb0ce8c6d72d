#pragma once
// The drawn city: every part of a city plan merged into one mesh buffer per surface and render tile, plus
// one more set for the land and sea around the city square.

#include "game/world/CityLayout.h"
#include "game/world/MeshBuffer.h"

#include <array>
#include <vector>

namespace game {

// One mesh buffer per surface.
using SurfaceBuffers = std::array<MeshBuffer, kCitySurfaceCount>;

struct CityGeometry {
    // tilesPerSide * tilesPerSide tiles, row by row from the south-west, then the surroundings.
    std::vector<SurfaceBuffers> tiles;
};

// Merges the plan's flats, boxes, roofs, trees and beams into tile buffers.
CityGeometry BuildCityGeometry(const CityPlan& plan);

} // namespace game
