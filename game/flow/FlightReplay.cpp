/*
 * Records a player's flight and plays a recorded one back, with GameController calling in at three
 * points: MenuShown, FlightStarting and FlightEnded. A replay takes the same Fly Now path as the
 * player, and replaying_ tells the two apart, so a replay is not recorded again. Play swaps in the
 * recording's settings before the menu reads them; EndReplay gives the player's back, whether the
 * flight ended by itself or Update saw that the replay had stopped.
 */
#include "game/flow/FlightReplay.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "game/catalogue/CustomAircraftController.h"
#include "game/flow/GameController.h"
#include "game/missions/MissionCreator.h"

#include <algorithm>
#include <filesystem>

namespace game {

ROTOR_REFLECT(FlightReplay) {
    ROTOR_FIELD(buttonReplay, "the hangar's \"replay last flight\" button; hidden without a file");
    ROTOR_METHOD(OnButtonReplayClicked);
}

std::string FlightReplay::LastFlightPath() {
    return (std::filesystem::path(engine::Settings::dataDir()) / FILE_NAME).string();
}

void FlightReplay::Awake() {
    // The handler captures this, so OnDestroy has to remove it. It writes nothing in the hangar or
    // during a replay, when no recording runs.
    quitHandler_ = engine::Application::AddQuitHandler([this] {
        if (recorder_.recording()) {
            WriteRecording();
        }
    });
}

void FlightReplay::OnDestroy() {
    engine::Application::RemoveQuitHandler(quitHandler_);
    // A recording still running here is dropped, not written: writing is left to FlightEnded and
    // the quit handler.
    recorder_.Stop();
    player_.Stop();
    if (replaying_) {
        engine::Settings::EndIsolated();
        replaying_ = false;
    }
}

void FlightReplay::FlightStarting() {
    if (replaying_) {
        return;
    }
    recorder_.Start(world());
    // Seconds spent in the hangar before this flight, on the unscaled clock: menu shown at 12 and
    // Fly Now at 20 give 8, which MenuShown waits again for a command-line replay.
    recorder_.header().delay = world().time().unscaledTime - menuShownAt_;
}

bool FlightReplay::FlightEnded() {
    if (recorder_.recording()) {
        WriteRecording();
        return false;
    }
    // False also covers a flight that was neither recorded nor replayed, such as GameController's
    // show flight.
    if (!replaying_) {
        return false;
    }
    player_.Stop();
    EndReplay();
    return true;
}

void FlightReplay::WriteRecording() {
    recorder_.Stop();
    std::string error;
    if (!engine::WriteReplay(LastFlightPath(), recorder_.header(), recorder_.lines(), recorder_.length(),
                             error)) {
        engine::Log::Error("flight recording not saved: " + LastFlightPath() + ": " + error);
    }
}

void FlightReplay::MenuShown() {
    menuShownAt_ = world().time().unscaledTime;
    engine::CommandLineReplay& commandLine = engine::CommandLineReplay::Get();
    if (commandLine.pending) {
        // Taken out and reset, so that the next MenuShown, after the flight, does not start it
        // again.
        engine::ReplayFile file = std::move(*commandLine.pending);
        commandLine.pending.reset();
        // The flight starts as long after the menu as it did when recorded, so that a replay of a run's
        // first flight replays that run exactly.
        const double wait = std::min(file.header.delay, MAX_HANGAR_WAIT);
        replaying_ = true;
        player_.Start(
            world(), std::move(file), menuShownAt_ + wait, [] { GameController::FlyNow(); },
            engine::RunFacts::Get().headless);
    } else if (commandLine.requested && !replaying_) {
        // The command line's replay could not be read (its error is logged): the hangar is where it ends.
        commandLine.over = true;
    }
    std::error_code ec;
    if (buttonReplay) {
        buttonReplay->SetActive(!replaying_ && std::filesystem::is_regular_file(LastFlightPath(), ec));
    }
}

void FlightReplay::OnButtonReplayClicked() {
    if (replaying_ ||
        (GameController::instance() && GameController::instance()->gameStatus != GameStatus::main_menu)) {
        return;
    }
    engine::ReplayFile file;
    std::string error;
    if (!engine::ReadReplay(LastFlightPath(), file, error)) {
        engine::Log::Error("replay not played: " + error);
        return;
    }
    // The start time is now, so the flight begins without the hangar wait of a command-line
    // replay.
    Play(std::move(file), world().time().unscaledTime);
}

bool FlightReplay::Play(engine::ReplayFile file, double startAt) {
    std::string error;
    if (!engine::Settings::BeginIsolated(file.header.settings, error)) {
        engine::Log::Error("replay not played: " + LastFlightPath() + ": settings: " + error);
        return false;
    }
    replaying_ = true;
    ShowStoredLiveries();
    // Runs after BeginIsolated, so the aircraft read here is the recording's, and the choice that
    // SelectAircraft stores does not reach the player's settings.
    if (GameController* game = GameController::instance().Get()) {
        game->SelectAircraft(game->GetLastSelectedAircraft());
    }
    if (buttonReplay) {
        buttonReplay->SetActive(false);
    }
    // At startAt the player calls FlyNow, which comes back to FlightStarting; replaying_ is
    // already true, so that returns without recording.
    player_.Start(
        world(), std::move(file), startAt, [] { GameController::FlyNow(); },
        engine::RunFacts::Get().headless);
    return true;
}

void FlightReplay::ShowStoredLiveries() {
    // Painted first with each aircraft's first livery, then with the stored one: an aircraft without a stored
    // livery shows its first, whatever the other settings had painted.
    if (CustomAircraftController* catalogue = CustomAircraftController::instance().Get()) {
        for (const CustomAircraft& aircraft : catalogue->listOfCustomAircraft) {
            if (!aircraft.listOfLiveryTexture.empty() &&
                engine::Settings::GetInt(CustomAircraftController::SAVED_TEXTURE + aircraft.prefabName) ==
                    0) {
                CustomAircraftController::ChangeAircraftTexture(aircraft.prefabName, 0);
            }
        }
    }
    CustomAircraftController::RestoreSavedAircraftsTexture();
}

void FlightReplay::EndReplay() {
    replaying_ = false;
    returning_ = false;
    // The replay's liveries go while its settings still take the writes.
    if (CustomAircraftController* catalogue = CustomAircraftController::instance().Get()) {
        for (const CustomAircraft& aircraft : catalogue->listOfCustomAircraft) {
            if (!aircraft.listOfLiveryTexture.empty()) {
                CustomAircraftController::ChangeAircraftTexture(aircraft.prefabName, 0);
            }
        }
    }
    engine::Settings::EndIsolated();
    CustomAircraftController::RestoreSavedAircraftsTexture();
    engine::CommandLineReplay& commandLine = engine::CommandLineReplay::Get();
    if (commandLine.requested) {
        commandLine.over = true;
    }
}

void FlightReplay::Update() {
    // returning_ holds this back while the teardown runs, so that backToMenu is called once;
    // EndReplay clears the flag when FlightEnded arrives.
    if (!replaying_ || returning_) {
        return;
    }
    const engine::InputPlayer::State state = player_.state();
    if (state != engine::InputPlayer::State::stopped && state != engine::InputPlayer::State::finished) {
        return;
    }
    GameController* game = GameController::instance().Get();
    if (game && game->gameStatus == GameStatus::game_play && game->missionCreator) {
        // Stopped, or the recording ran out before its flight ended: the flight's own way back to the hangar.
        returning_ = true;
        game->missionCreator->backToMenu();
        return;
    }
    // Stopped while waiting in the hangar.
    EndReplay();
    // No flight ran, so no FlightEnded will bring the menu back: the player's aircraft is selected
    // again here, now from the restored settings, and MenuShown brings the button back.
    if (game) {
        game->SelectAircraft(game->GetLastSelectedAircraft());
    }
    MenuShown();
}

} // namespace game
