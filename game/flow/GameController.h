#pragma once
// The one controller of the main scene: the hangar menu and flight states and every switch between them
// (which objects, cameras, the sound listener and which sounds are live in each), the HUD copy of a flight,
// the main bar of aircraft buttons, the Fly Now, Quit and back-key requests, and the two short screen effects
// of the menu (the camera fade when a flight starts, the slide of the aircraft info container).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiGrid.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/catalogue/AircraftList.h"
#include "game/common/MissionKeys.h"
#include "game/missions/Mission.h"

#include <string>
#include <vector>

namespace game {

struct FlightEnded;

class CameraAnimationPlayer;
class FlightReplay;
class MissionCreator;

// The state of the game.
enum class GameStatus {
    main_menu = 0, // hangar menu: aircraft and mission selection
    game_play = 1, // a flight is running
    game_pause = 2 // declared; no switch enters it (the pause menu leaves gameStatus alone)
};

// What a menu button stands for.
enum class ButtonType {
    aircraft, // a main-bar button
    mission   // a mission button
};

} // namespace game

ROTOR_ENUM_NAMES(game::GameStatus, "main_menu", "game_play", "game_pause")
ROTOR_ENUM_NAMES(game::ButtonType, "aircraft", "mission")

namespace game {

class GameController : public engine::Behaviour {
    ROTOR_COMPONENT(GameController, engine::Behaviour)
public:
    engine::Ref<engine::Object> hudTemplate;                  // the flight HUD; one copy per flight
    engine::Ref<engine::Object> mainMenuRoot;                 // root of the menu UI
    engine::Ref<engine::Object> hideShadow;                   // its renderer draws only during flight
    engine::Ref<engine::Object> cameraAnimatorPivot;          // pivot of the menu camera, set on a helipad
    engine::Ref<engine::Object> aircraftMenu;                 // parent of the hangar models; menu only
    engine::Ref<engine::Object> prefabMainBarButton;          // template of one main-bar button
    engine::Ref<engine::Object> prefabListOfMissionsButton;   // template of one mission button
    engine::Ref<engine::Object> buttonFlyNow;                 // the Fly Now button
    engine::Ref<engine::Object> buttonQuit;                   // the Quit button (desktop only)
    engine::Ref<engine::UiLabel> lableAircraftName;           // display name of the selected aircraft
    engine::Ref<engine::Object> labelWeaponIncluded;          // shown while the selected aircraft is "Apache"
    engine::Ref<engine::Object> labelFaster;                  // shown while the selected aircraft is "UFO"
    engine::Ref<engine::UiGrid> mainBarGrid;                  // holds the main-bar buttons
    engine::Ref<engine::UiGrid> missionsGrid;                 // holds the mission buttons
    engine::Ref<CameraAnimationPlayer> cameraAnimationPlayer; // plays the menu camera's shots
    engine::Ref<MissionCreator> missionCreator;               // mission runtime and helipad tables
    engine::Ref<engine::Object> cameraMenu;                   // the menu camera
    engine::Ref<engine::Object> cameraGamePlay;               // the gameplay camera with its rig switcher
    engine::Ref<engine::Object> Container;                    // the aircraft info container that slides
    engine::Ref<FlightReplay> flightReplay;                   // records every flight and plays one back

    GameStatus gameStatus = GameStatus::main_menu;     // current state
    engine::Ref<engine::Object> hudInstance;           // the HUD copy of the running flight
    engine::Ref<AircraftList> aircraftList;            // the hangar list, added when the component starts
    engine::Ref<engine::UiSprite> lastSelectedOverlay; // the selection overlay lit on the main bar
    std::vector<Mission> arrayOfMissions;              // missions of the selected aircraft, in file order
    std::string nextPrefabName;                        // aircraft to select when the selection fade is white
    TerminalAircraft previousTerminalAircraft;         // the hangar aircraft on display
    bool onetime = false;                              // an aircraft choice has been stored once
    bool autopilot = false;      // every flight is flown by the autopilot; starts from autopilotFlights()
    float attractIdleTime = 0;   // hangar time without a key, click or touch before a show flight, s; 0 never
    float idleTime = 0;          // hangar time since the last key, click or touch, s
    bool attractFlight = false;  // the running flight is a show flight of a random mission
    std::string attractAircraft; // aircraft of the show flight
    int attractMission = 0;      // mission index of the show flight

    // Set on a new world before the main scene loads (the --autopilot option): the selected mission is
    // flown by the autopilot at once, and a run without a window quits when the hangar is back.
    static bool& autopilotFlights();

    static engine::Ref<GameController>& instance(); // the controller of the main scene, set at creation
    static constexpr int MENU_TIMESCALE = 1;        // time scale set at creation
    static constexpr const char* MISSION_INDEX =
        MissionKeys::MISSION_INDEX; // stored key: selected mission index
    static constexpr const char* LAST_SELECTED_AIRCRAFT =
        MissionKeys::LAST_SELECTED_AIRCRAFT;                           // stored key: aircraft
    static constexpr const char* ICON_PREFIX = "icon_";                // prefix of a main-bar button's sprite
    static constexpr const char* SELECTED_OVERLAY = "SpriteSelected";  // selection overlay child of a button
    static constexpr const char* MISSION_LABEL_HOUR = "LabelHour";     // distance label of a mission button
    static constexpr const char* MISSION_LABEL_FLIGHT = "LabelFlight"; // number label of a mission button
    static constexpr const char* MISSION_LABEL_FROM = "LabelFrom";     // start label of a mission button
    static constexpr const char* MISSION_LABEL_TO = "LabelTo";         // target label of a mission button
    static constexpr const char* MISSION_ICON_COMPLETE = "IconOk";     // completion mark of a mission button
    static constexpr const char* MISSION_SELECTION_MARK = "SpriteSelected"; // selection mark of a mission

    // Stores the state and switches the scene to it (main_menu or game_play; other values are only stored).
    void SetGameStatus(GameStatus status);
    // Starts a flight with the selected aircraft and mission: the Fly Now button's action.
    void OnButtonFlyNowClicked();
    // OnButtonFlyNowClicked on instance.
    static void FlyNow();
    // Logs "PRESSED QUIT" and ends the application: the Quit button's action.
    void OnButtonQuitClicked();

    // The stored aircraft identifier, or "Bell47" when none is stored; in the listed spelling, and the first
    // aircraft of the list (with a warning) when the stored one is not listed.
    std::string GetLastSelectedAircraft();
    // Stores the aircraft choice (not flushed to disk here).
    void SaveSelectedAircraft(const std::string& id);
    // Puts an aircraft on display: stores the choice, shows its labels and missions, starts the menu
    // camera's shots and stands it on the selected mission's start helipad.
    void SelectAircraft(const std::string& id);
    // Selects an aircraft behind the white selection fade (first time: white at once, clearing slowly);
    // slides the info container when another aircraft than the prepared one is picked.
    void PrepareToSelectAircraft(const std::string& prefabName, bool firstTime);
    // Selects nextPrefabName: the selection fade's message at full white.
    void OnFadeScreenAircraft();
    // Parks the hangar aircraft on display out of sight under aircraftMenu.
    void DisablePreviousTerminalAircraft();
    // Stands the hangar aircraft of an entry and the menu camera's pivot on the selected mission's start
    // helipad.
    void ChangeHelipad(const TerminalAircraft& terminal);
    // Creates one main-bar button named buttonName + "_button" under mainBarGrid, showing "icon_" +
    // buttonName, its listener pointed at OnMainBarButtonClicked.
    engine::Object* SetupButton(const std::string& buttonName, ButtonType buttonType);
    // A main-bar click: lights the button's selection overlay and selects its aircraft.
    void OnMainBarButtonClicked(engine::Object* sender);
    // Selects the mission of a mission button (named identifier + "_" + index): stores its index, moves the
    // selection mark to it and the hangar aircraft to its start helipad. The mission buttons' action.
    void OnButtonMissionClicked(engine::Object* sender);

    // Starts a show flight of a random mission of a random aircraft, flown by the autopilot; it stores
    // nothing, and a key, click or touch brings the hangar back.
    void StartAttractFlight();

    // Engine hooks: creation, start and every frame.
    void Awake();
    void Start();
    void Update();

private:
    // In the menu ends the application; in flight opens or closes the pause menu.
    void OnBackButtonPressed();
    void CreateMainBar();
    // Centres the main bar on the stored aircraft's button and lights its selection overlay.
    void SetMainBarStartPosition();
    // Loads the aircraft's mission series into arrayOfMissions and shows it in missionsGrid, one button per
    // mission (buttons are reused; rows beyond the series are hidden).
    void FillMissionPanel(const std::string& id);
    // Fills one mission button for arrayOfMissions[indexOfMission] and names it currentMissionId; missionId
    // is the name of the selected mission's button.
    void SetupMissionButton(engine::Object* newButton, const std::string& missionId,
                            const std::string& currentMissionId, int indexOfMission);
    engine::Routine FadeCameraIenumerator();
    engine::Routine ContainerAnim();
    void EnterGamePlay();
    // Hangs the aircraft's autopilot (template "Autopilot/" + identifier) under the running aircraft.
    void StartAutopilot();
    void EnterMainMenu();
    // The mission runtime tore a flight down: removes the HUD, shows the menu and selects the next mission
    // when the flown one is completed.
    void OnFlightEnded(const FlightEnded& ended);
};

} // namespace game
