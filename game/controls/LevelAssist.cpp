/*
 * Keeps one integer setting per steering scheme and works out which scheme applies now.
 * JoystickManche asks again on each physics step that has an aircraft, so a switch changed through
 * Set acts from the next such step.
 */
#include "game/controls/LevelAssist.h"

#include "engine/data/Settings.h"
#include "game/common/DevicePlatform.h"
#include "game/controls/JoystickManche.h"

namespace game {

std::string LevelAssist::Key(Scheme scheme) {
    const char* name = scheme == Scheme::desktop ? "DESKTOP" : scheme == Scheme::tilt ? "TILT" : "PAD";
    return std::string(LEVEL_ASSIST) + "_" + name;
}

bool LevelAssist::IsOn(Scheme scheme) {
    // Any stored value other than 0 counts as on.
    return engine::Settings::GetInt(Key(scheme), scheme == Scheme::desktop ? 1 : 0) != 0;
}

void LevelAssist::Set(Scheme scheme, bool on) {
    engine::Settings::SetInt(Key(scheme), on ? 1 : 0);
}

LevelAssist::Scheme LevelAssist::InUse() {
    if (!DevicePlatform::IsMobile()) {
        return Scheme::desktop;
    }
    return JoystickManche::usingAccelerometer() ? Scheme::tilt : Scheme::pad;
}

} // namespace game
