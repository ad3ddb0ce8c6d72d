/*
 * Sorts the platform the engine reports at each call: two values count as mobile, the default does
 * not.
 */
#include "game/common/DevicePlatform.h"

#include "engine/core/Application.h"

namespace game {

bool DevicePlatform::IsMobile() {
    switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
    case engine::RuntimePlatform::IPhonePlayer:
        return true;
    default:
        return false;
    }
}

} // namespace game
