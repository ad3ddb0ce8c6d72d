#pragma once
// The mission catalogue and the mission runtime of the main scene.
//
// Catalogue: each aircraft has a numbered series of mission files, "Mission/" + identifier + "/Mission_" +
// NN (two digits below 10). A file's first eight lines are read by position; FROM and TO name helipads by
// their place in helipoints (a word without "0", then "0", then the 1-based place, so at most nine pads),
// which gives the distance shown in the mission list. The name tables give the display names of helipads and
// aircraft.
//
// Runtime: startGame loads the stored mission, creates the stored aircraft from "Helicopter/" + identifier
// on the start helipad and marks the target helipad with a spotlight that widens with distance. Every touch
// of the aircraft is checked: within 30 m of the target helipad the mission is complete, the aircraft is
// pinned, and 5 s later the completion key is stored and the flight ends (0.1 s after backToMenu, which also
// serves crashes and the pause menu): the screen fades, the flight's objects are destroyed, the menu comes
// back and the next mission is selected when this one has been completed. The HUD's completion labels and
// hint box are reached by their type names, so flights run (with an information line) on a HUD without them.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/TakeOff.h"
#include "game/missions/Mission.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class ChopperController;

class MissionCreator : public engine::Behaviour {
    ROTOR_COMPONENT(MissionCreator, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Object>> helipoints;   // every helipad of the city, in a fixed order
    std::vector<std::string> helpadsNames;                 // display name of the helipad at the same place
    std::vector<engine::Ref<engine::Object>> helicopteros; // one object per aircraft, named by identifier
    std::vector<std::string> helicoptersNames;             // display name of the aircraft at the same place
    engine::Ref<engine::Object> holofoteFinal;             // template of the target spotlight

    engine::Ref<engine::Object> holofoteFinalInstanciado; // the spotlight of the running flight
    engine::Ref<engine::Object> helicopteroIntanciado;    // the aircraft of the running flight
    std::string nomeHelicoptero;                          // identifier of the flying aircraft
    int padInicial = 0;                                   // index in helipoints of the start helipad
    int padFinal = 0;                                     // index in helipoints of the target helipad
    bool gameFinished = false;                            // the running mission has been completed
    bool attractFlight = false;          // the running flight is a show: nothing of it is stored
    engine::Ref<ChopperController> heli; // flight model of the aircraft, taken at completion
    static bool& alreadyTakeOff() {
        return TakeOff::alreadyTakeOff();
    } // read by the cameras; nothing sets it

    static constexpr float COMPLETE_DISTANCE = 30; // a touch closer than this to the target completes, m
    static constexpr float HINT_DISTANCE = 500;    // a touch closer than this shows the landing hint, m
    static constexpr const char* HINT_TEXT =
        "Land your helicopter closer to the helipad to finish this mission!"; // the landing hint

    // The mission of that index in the aircraft's series, or nothing when the series has no such file. A file
    // that cannot be read as a mission (fewer than eight lines, a line without "=", a helipad name that does
    // not lead to the helipad of that name) is logged as an error naming it and ends the series likewise.
    static std::optional<Mission> loadMission(const std::string& nomeAviao, int index,
                                              const MissionCreator& mcreator);
    // The resource path of a mission file.
    static std::string MissionPath(const std::string& aircraft, int index);
    // Display name of the helipad with that object name (letter case ignored); empty when none matches.
    std::string GetHelipadName(const std::string& helipad);
    // Display name of the aircraft with that identifier (letter case ignored); empty when none matches.
    std::string GetAircraftName(const std::string& aircraft);
    // Development tool: writes eleven random missions for every aircraft of helicopteros into the resources
    // folder. The game never calls it.
    void createMissions();

    // Spawns the stored aircraft for the stored mission.
    void startGame();
    // Spawns an aircraft for one of its missions; an attract flight stores nothing, however it ends.
    void startFlight(const std::string& aircraft, int index, bool attract);
    // Checks a touch of the aircraft: completes the mission within 30 m of the target helipad, shows the
    // landing hint within 500 m.
    void checkMissionComplete();
    // Stores the completion key and ends the flight; only the first call of a flight acts.
    void missionCompleted();
    // Ends the flight 0.1 s from now.
    void backToMenu();
    // The running aircraft, or null.
    engine::Object* getHelicopter();
    // The target helipad, or null.
    engine::Object* getFinalHelipad();
    // World position of the target helipad, m; zero when there is none.
    engine::Vec3 GetPadFinalPosition();

    void Awake();
    void OnDestroy();

private:
    // Stores the running mission's completion key, flushed to disk at once (nothing for a show flight); the
    // flight counts as finished.
    void StoreCompletion();
    // Tears the flight down and raises FlightEnded, on which the game flow brings the menu back.
    void killCurrentGame();
    // Calibrates the tilt reading.
    void Calibrate();
    // Moves the spotlight onto the target helipad and sizes it by the aircraft's distance.
    void atualizaHolofote();
    // Darkens the screen briefly over the teardown.
    engine::Routine Camerafade();
    // Ends the flight that could not start, at once, through the normal teardown.
    void AbortFlight(const std::string& why);

    int quitHandler_ = 0; // the quit handler that stores a waiting completion
};

} // namespace game
