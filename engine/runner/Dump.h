#pragma once
// JSON views of objects and components for the runner's dumps and for tests: declared fields (references
// shown as the referenced object's name), transforms, active flags and children's names.

#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json DumpComponent(const Component& c);
nlohmann::json DumpObject(const Object& o);
// Every object of every loaded scene, depth first in scene and hierarchy order.
nlohmann::json DumpWorld(const World& world);

} // namespace engine
