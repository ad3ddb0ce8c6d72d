/*
 * Scrolls a map texture under a fixed pin by changing the material's offset. Start sets the mapped
 * size and begins the repeating MapUpdate, whose first successful lookup of the flight model is
 * spent on the target pin and whose later calls move everything else. padFinalPosition has to be
 * set before that lookup, since the target pin is placed there and not afterwards.
 */
#include "game/instruments/OrvoMinimap2.h"

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "game/flight/ChopperController.h"

namespace game {

ROTOR_REFLECT(OrvoMinimap2) {
    ROTOR_FIELD(playerPin, "the helicopter pin of the live map");
    ROTOR_FIELD(map, "material of the map picture; tiling x is the window's width");
    ROTOR_FIELD(heroPause, "the helicopter pin of the overview map");
    ROTOR_FIELD(targetPause, "the target pin of the overview map");
    ROTOR_FIELD(terrainSize, "width and depth of the mapped area, m");
    ROTOR_FIELD(aircraft, "the helicopter's flight model");
    ROTOR_FIELD(minimapPosition, "texture offset now");
    ROTOR_FIELD(min, "lowest texture offset");
    ROTOR_FIELD(max, "highest texture offset");
    ROTOR_FIELD(tiling, "tiling x at the last update");
    ROTOR_FIELD(playerRotation, "world Euler angles of the pins, degrees");
    ROTOR_FIELD(padFinalPosition, "world position of the target helipad, m");
    ROTOR_METHOD(MapUpdate);
}

void OrvoMinimap2::Start() {
    terrainSize = {TERRAIN_SIZE, TERRAIN_SIZE};
    // Near the city's edge the window runs past the picture: it shows the picture's border there, not the far
    // side of the city.
    if (map && map->mainTexture) {
        map->mainTexture->SetWrapMode(engine::WrapMode::Clamp);
    }
    InvokeRepeating("MapUpdate", UPDATE_PERIOD, UPDATE_PERIOD);
}

engine::Vec3 OrvoMinimap2::OnPauseMap(const engine::Vec3& world) const {
    // World z becomes the map's y: a point at x 4375, z 0 lands at 350, 0, the middle of the right
    // edge.
    return {world.x / terrainSize.x * PAUSE_MAP_SIZE, world.z / terrainSize.y * PAUSE_MAP_SIZE, 0};
}

void OrvoMinimap2::MapUpdate() {
    if (!aircraft) {
        aircraft = world().FindObjectOfType<ChopperController>();
        if (targetPause) {
            targetPause->transform().SetLocalPosition(OnPauseMap(padFinalPosition));
        }
        return;
    }
    const engine::Vec3 at = aircraft->transform().position();
    if (map) {
        const float s = map->mainTextureScale.x;
        // The offset is the window's lower left corner, so half a window is taken off to centre
        // it. With tiling 0.2 the range is -0.1 to 0.9; at the world origin u is 0.5, the offset
        // 0.4, and the window shows 0.4 to 0.6.
        min = -0.5f * s;
        max = min + 1;
        tiling = s;
        const float u = at.x / terrainSize.x + 0.5f;
        const float v = at.z / terrainSize.y + 0.5f;
        minimapPosition = {engine::Lerp(min, max, u), engine::Lerp(min, max, v)};
        map->mainTextureOffset = minimapPosition;
    }
    // The heading about y becomes a turn about z with the opposite sign, so 90 degrees gives -90.
    playerRotation = {0, 0, -aircraft->transform().eulerAngles().y};
    if (playerPin) {
        playerPin->transform().SetEulerAngles(playerRotation);
    }
    if (heroPause) {
        heroPause->transform().SetLocalPosition(OnPauseMap(at));
        heroPause->transform().SetEulerAngles(playerRotation);
    }
}

} // namespace game
