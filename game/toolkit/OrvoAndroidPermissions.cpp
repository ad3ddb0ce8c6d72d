#include "game/toolkit/OrvoAndroidPermissions.h"

#include "engine/data/SceneManager.h"

namespace game {

ROTOR_REFLECT(OrvoAndroidPermissions) {}

void OrvoAndroidPermissions::Start() {
    engine::SceneManager::LoadScene("LoadingScene");
}

} // namespace game
