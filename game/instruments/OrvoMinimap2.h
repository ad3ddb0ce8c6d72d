#pragma once
// The scrolling minimap: a window of the city's map picture centred on the helicopter (the material's tiling
// is the window's width as a share of the picture), scrolled four times a second under a fixed pin that
// turns with the heading. It also places the helicopter and target pins on the pause screen's overview map,
// 700 x 700 units with the world's origin in the middle. The picture covers the terrainSize area centred on
// the world origin, up towards world +z.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"

#include <memory>

namespace game {

class ChopperController;

class OrvoMinimap2 : public engine::Behaviour {
    ROTOR_COMPONENT(OrvoMinimap2, engine::Behaviour)
public:
    engine::Ref<engine::Object> playerPin;   // the helicopter pin in the middle of the live map
    std::shared_ptr<engine::Material> map;   // shows the map picture; its tiling x is the window's width
    engine::Ref<engine::Object> heroPause;   // the helicopter pin on the pause screen's overview map
    engine::Ref<engine::Object> targetPause; // the target pin on the pause screen's overview map
    engine::Vec2 terrainSize;                // width and depth of the mapped area, world metres
    engine::Ref<ChopperController> aircraft; // the helicopter's flight model
    engine::Vec2 minimapPosition;            // texture offset now, picture widths
    float min = 0;                           // lowest texture offset for the tiling, picture widths
    float max = 0;                           // highest texture offset for the tiling, picture widths
    float tiling = 0;                        // the material's tiling x at the last update
    engine::Vec3 playerRotation;             // world Euler angles given to the pins, degrees
    engine::Vec3 padFinalPosition;           // world position of the flight's target helipad, m

    static constexpr float TERRAIN_SIZE = 8750;   // edge of the mapped area, m
    static constexpr float PAUSE_MAP_SIZE = 700;  // edge of the pause screen's overview map, UI units
    static constexpr float UPDATE_PERIOD = 0.25f; // between map updates, s

    // Finds the helicopter (placing the target pin once for it) or scrolls the map and places the pins.
    void MapUpdate();

    void Start();

private:
    // A world point on the overview map, UI units from its centre.
    engine::Vec3 OnPauseMap(const engine::Vec3& world) const;
};

} // namespace game
