#include "game/controls/JoystickRudder.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/common/Event.h"
#include "game/common/HudEvents.h"

namespace game {

ROTOR_REFLECT(JoystickRudder) {
    ROTOR_FIELD(smallSize, "the map is at its small size");
    ROTOR_FIELD(originalButtonSize, "the button area at the small size, pixels");
    ROTOR_FIELD(doubleButtonSize, "the button area at the large size, pixels");
}

void JoystickRudder::Start() {
    if (!joypadFireButton) {
        engine::Log::Error("Map size toggle on \"" + name() + "\": no button area (joypadFireButton)");
        return;
    }
    TakeButtonSizes();
}

// The large map's button keeps the small square's place, the large map's top-right quarter: doubled down and
// to the left (as the map grows) the invisible area would lie over the HUD's buttons beside the map and take
// their presses.
void JoystickRudder::TakeButtonSizes() {
    originalButtonSize = joypadFireButton->pixelInset;
    doubleButtonSize = originalButtonSize;
}

void JoystickRudder::OnRescaled() {
    if (!joypadFireButton) {
        return;
    }
    TakeButtonSizes();
    if (!smallSize) {
        joypadFireButton->pixelInset = doubleButtonSize;
    }
}

void JoystickRudder::clicked() {
    smallSize = !smallSize;
    if (joypadFireButton) {
        joypadFireButton->pixelInset = smallSize ? originalButtonSize : doubleButtonSize;
    }
    if (Event<MapSizeToggled>::Raise(world(), {smallSize}) == 0) {
        engine::Log::Warning("Map size toggle on \"" + name() +
                             "\": no minimap camera (CameraSquareSize) in the scene");
    }
}

} // namespace game
