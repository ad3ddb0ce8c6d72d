#include "game/missions/MissionCreator.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/Settings.h"
#include "game/flow/GameController.h"

namespace game {

ROTOR_REFLECT(MissionCreator) {
    ROTOR_FIELD(helipoints, "every helipad of the city, in a fixed order");
    ROTOR_FIELD(helicopteroIntanciado, "the aircraft of the running flight");
    ROTOR_FIELD(nomeHelicoptero, "identifier of the flying aircraft");
    ROTOR_FIELD(padInicial, "index in helipoints of the start helipad");
    ROTOR_METHOD(startGame);
    ROTOR_METHOD(backToMenu);
    ROTOR_METHOD(getHelicopter);
    ROTOR_METHOD(killCurrentGame);
}

void MissionCreator::startGame() {
    nomeHelicoptero = engine::Settings::GetString(GameController::LAST_SELECTED_AIRCRAFT);
    std::string error;
    engine::Object* aircraft = engine::Resources::LoadTemplate("Helicopter/" + nomeHelicoptero, &error);
    if (!aircraft) {
        engine::Log::Error("MissionCreator: no aircraft \"" + nomeHelicoptero + "\": " + error);
        return;
    }
    engine::Vec3 position;
    engine::Quat rotation;
    if (padInicial >= 0 && padInicial < static_cast<int>(helipoints.size()) && helipoints[padInicial]) {
        engine::Transform& pad = helipoints[padInicial]->transform();
        position = pad.position();
        rotation = pad.rotation();
    }
    helicopteroIntanciado = world().Instantiate(*aircraft, position, rotation);
}

void MissionCreator::backToMenu() {
    Invoke("killCurrentGame", 0.1f);
}

engine::Object* MissionCreator::getHelicopter() {
    return helicopteroIntanciado.Get();
}

void MissionCreator::killCurrentGame() {
    if (helicopteroIntanciado) {
        world().Destroy(helicopteroIntanciado.Get());
    }
    if (GameController* controller = world().FindObjectOfType<GameController>()) {
        if (controller->hudInstance) {
            world().Destroy(controller->hudInstance.Get());
        }
        controller->SetGameStatus(GameStatus::main_menu);
    }
}

} // namespace game
