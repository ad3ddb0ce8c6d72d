#pragma once
// The city's materials, one per surface, with textures painted in code: facades with rows of windows,
// curtain-wall glass, streets with lane markings, rippled water and the "H" of the helipads.

#include "engine/render/Material.h"
#include "game/world/CityLayout.h"

#include <array>
#include <memory>

namespace game {

using CityMaterialSet = std::array<std::shared_ptr<engine::Material>, kCitySurfaceCount>;

// A new set of materials (named "City" + surface) with freshly painted textures.
CityMaterialSet MakeCityMaterials();

} // namespace game
