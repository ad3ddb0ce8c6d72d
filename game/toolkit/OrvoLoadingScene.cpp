#include "game/toolkit/OrvoLoadingScene.h"

#include "engine/data/SceneManager.h"

namespace game {

namespace {

// Build position of the game's main scene.
constexpr int kMainSceneBuildIndex = 2;

} // namespace

ROTOR_REFLECT(OrvoLoadingScene) {}

void OrvoLoadingScene::Start() {
    engine::SceneManager::LoadSceneAsync(kMainSceneBuildIndex);
}

} // namespace game
