/*
 * Starts the game by hiding the permission panels and going straight to the loading scene, without
 * waiting for an answer. The remaining methods form the dialog flow: PermissionRequestCallback
 * either goes on to the same scene or picks a dialog by the text of the answer, and OpenSettings
 * schedules AskPermission by name. The SPLIT_ANDROID_BINARY constant switches AskPermission and
 * OpenSettings, whereas the callback does not consult it.
 */
#include "game/toolkit/OrvoAndroidPermissions.h"

#include "engine/core/Log.h"
#include "engine/data/SceneManager.h"
#include "game/toolkit/OrvoBuildConfig.h"
#include "game/toolkit/OrvoLoadingScene.h"

namespace game {

namespace {

// Seconds between opening the system settings and asking again.
constexpr float kAskAgainDelay = 1;

// Each panel is optional, so an unset reference is skipped.
void Show(const engine::Ref<engine::Object>& panel, bool shown) {
    if (panel) {
        panel->SetActive(shown);
    }
}

} // namespace

ROTOR_REFLECT(OrvoAndroidPermissions) {
    ROTOR_FIELD(askPermissionDialog, "asks the player to allow the storage permission");
    ROTOR_FIELD(openSettingsDialog, "sends the player to the system settings instead");
    ROTOR_FIELD(warning, "why the game needs the permission");
    ROTOR_METHOD(AskPermission);
    ROTOR_METHOD(OpenSettings);
}

void OrvoAndroidPermissions::Start() {
    HidePanels();
    engine::SceneManager::LoadScene(OrvoLoadingScene::LOADING_SCENE);
}

void OrvoAndroidPermissions::AskPermission() {
    if (OrvoBuildConfig::SPLIT_ANDROID_BINARY) {
        Show(warning, true);
    }
}

void OrvoAndroidPermissions::OpenSettings() {
    if (!OrvoBuildConfig::SPLIT_ANDROID_BINARY) {
        return;
    }
    // The engine opens no system pages; the request is logged so a split build shows where it would go.
    engine::Log::Info("OpenSettings: android.settings.APPLICATION_DETAILS_SETTINGS for package:" +
                      std::string(OrvoBuildConfig::FULL_BUNDLE_ID));
    Invoke("AskPermission", kAskAgainDelay);
}

void OrvoAndroidPermissions::PermissionRequestCallback(bool status, const std::string& message) {
    engine::Log::Info("PermissionRequestCallback: " + message);
    if (status) {
        HidePanels();
        engine::SceneManager::LoadScene(OrvoLoadingScene::LOADING_SCENE);
        return;
    }
    // The message matters only when status is false: an exact match with FOREVER_DENIED picks the
    // settings dialog and any other text the ask dialog, so the two are not shown together.
    const bool foreverDenied = message == FOREVER_DENIED;
    Show(openSettingsDialog, foreverDenied);
    Show(askPermissionDialog, !foreverDenied);
    Show(warning, true);
}

void OrvoAndroidPermissions::HidePanels() {
    Show(warning, false);
    Show(askPermissionDialog, false);
    Show(openSettingsDialog, false);
}

} // namespace game
