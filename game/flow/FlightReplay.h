#pragma once
// Replays of flights. Every flight's input is recorded, from Fly Now to the return to the hangar, and written
// to "last_flight.jsonl" in the data folder when the flight ends (or the game quits during it). A recorded
// flight plays back from the hangar's "replay last flight" button or the command line's --replay: on the
// settings (aircraft, mission, livery, control scheme) and random state it was recorded with, and storing
// nothing. A key, click or touch of the player's stops it and returns to the hangar.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/runner/InputPlayer.h"
#include "engine/runner/InputRecorder.h"

#include <string>

namespace game {

class FlightReplay : public engine::Behaviour {
    ROTOR_COMPONENT(FlightReplay, engine::Behaviour)
public:
    engine::Ref<engine::Object>
        buttonReplay; // the hangar's "replay last flight" button; hidden without a file

    static constexpr const char* FILE_NAME = "last_flight.jsonl"; // the recording, in the data folder
    static constexpr double MAX_HANGAR_WAIT = 30; // longest wait in the hangar before a replayed flight, s

    // The recording's path: FILE_NAME in the data folder.
    static std::string LastFlightPath();
    // Fly Now is starting a flight: records it, unless a replay is flying it.
    void FlightStarting();
    // The flight's teardown is done: writes its recording, or ends the replay that flew it. True for a
    // replay's flight (it must leave every setting as it was).
    bool FlightEnded();
    // The hangar menu is shown: the button follows the file, and a --replay starts its wait.
    void MenuShown();
    // Plays the last recorded flight: the button's action. A file that cannot be played gets one error line.
    void OnButtonReplayClicked();
    // True from a replay's start to its return to the hangar.
    bool replaying() const { return replaying_; }

    // Engine hooks: creation (the quit handler), every frame (a stopped replay returns to the hangar), and
    // destruction.
    void Awake();
    void Update();
    void OnDestroy();

private:
    // Starts a replay whose flight begins at startAt, unscaled seconds; false, with one error line, when its
    // settings cannot be used.
    bool Play(engine::ReplayFile file, double startAt);
    // Back to the player's own settings and liveries; the button shows again.
    void EndReplay();
    void WriteRecording();
    void ShowStoredLiveries();

    engine::InputRecorder recorder_;
    engine::InputPlayer player_;
    bool replaying_ = false; // a replay waits or plays
    bool returning_ = false; // a stopped replay's flight is being torn down
    double menuShownAt_ = 0; // unscaled time the hangar was last shown, s
    int quitHandler_ = 0;    // writes a flight cut short by quitting
};

} // namespace game
