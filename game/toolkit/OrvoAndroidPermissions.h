#pragma once
// The first scene's start-up step: hides its permission panels and hands over to "LoadingScene" at once.
// A split Android build (main file plus data file) would first ask for the storage permission; the other
// operations serve that flow and do nothing in a build that is one file, like this one.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace game {

class OrvoAndroidPermissions : public engine::Behaviour {
    ROTOR_COMPONENT(OrvoAndroidPermissions, engine::Behaviour)
public:
    static constexpr const char* FOREVER_DENIED = "PERMISSION_FOREVER_DENIED"; // the answer "never ask again"

    engine::Ref<engine::Object> askPermissionDialog; // asks the player to allow the storage permission
    engine::Ref<engine::Object> openSettingsDialog;  // sends the player to the system settings instead
    engine::Ref<engine::Object> warning;             // why the game needs the permission

    // Split builds: shows the warning.
    void AskPermission();
    // Split builds: opens the game's page of the system settings and asks again 1 s later.
    void OpenSettings();
    // The answer to the permission request: granted goes on to "LoadingScene"; refused shows the warning
    // with the dialog for the answer (the settings dialog when the player said never ask again).
    void PermissionRequestCallback(bool status, const std::string& message);

    // Hides the three panels and loads "LoadingScene".
    void Start();

private:
    void HidePanels();
};

} // namespace game
