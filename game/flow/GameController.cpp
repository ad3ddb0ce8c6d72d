/*
 * Switches the game between hangar menu and flight, and runs the menu: aircraft bar, mission list,
 * the model on its pad and the camera around it. SetGameStatus makes each switch; flights begin in
 * OnButtonFlyNowClicked or StartAttractFlight and return through the FlightEnded event. Menu
 * choices travel through the settings: a click stores the aircraft or the mission index, and the
 * methods that rebuild the list and move the model read them back. SelectAircraft must fill
 * arrayOfMissions before ChangeHelipad looks up the start pad in it.
 */
#include "game/flow/GameController.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/FadeOverlay.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiButton.h"
#include "game/cameras/CameraAnimationPlayer.h"
#include "game/cameras/ChangeCameraController.h"
#include "game/common/DevicePlatform.h"
#include "game/common/Event.h"
#include "game/common/MissionKeys.h"
#include "game/common/WorldShared.h"
#include "game/controls/Autopilot.h"
#include "game/flight/AircraftInfo.h"
#include "game/flow/FlightReplay.h"
#include "game/flow/MenuButtonListener.h"
#include "game/flow/PauseController.h"
#include "game/flow/ScreenFade.h"
#include "game/missions/MissionCreator.h"
#include "game/missions/MissionEvents.h"
#include "game/world/AudioCity.h"

#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

namespace game {

namespace {

// Suffix of a main-bar button's object name after the aircraft identifier.
constexpr std::string_view kButtonSuffix = "_button";
// Where a parked hangar aircraft waits, world metres: far out of every view.
constexpr engine::Vec3 kParking{100000, 100000, 100000};
// The menu camera's sequence of shots around the hangar aircraft.
constexpr const char* kAircraftSequence = "Aircraft";
// The child of every helipad where a hangar aircraft stands.
constexpr const char* kPadStand = "PivotHelipad";
// Mission indices outside 0..9 are written to the log when the hangar aircraft moves.
constexpr int kLastPlainMission = 9;
// The mission whose list row shows its departure time instead of a distance.
constexpr int kTimedMission = 10;
// Metres in a mile, for the English distance label.
constexpr double kMetresPerMile = 1609.344;
// Time from the start of the hangar to the autopilot's flight of the --autopilot option, s.
constexpr float kAutopilotDelay = 1;
// Background sprites of the mission rows, alternating from the first (light).
constexpr const char* kCellLight = "Mission_Cell_Light";
constexpr const char* kCellDark = "Mission_Cell_Dark";

// The object's sound listener, ignoring one whose destruction is pending.
engine::AudioListener* LiveListener(engine::Object& o) {
    std::vector<engine::AudioListener*> listeners;
    o.GetComponents(listeners);
    for (engine::AudioListener* l : listeners) {
        // A destroyed component can still be on its object for a while. Without this test
        // GiveListener would take such a listener for a working one and add none, leaving the
        // camera without sound.
        if (!l->destroying()) {
            return l;
        }
    }
    return nullptr;
}

void GiveListener(engine::Object& o) {
    if (!LiveListener(o)) {
        o.AddComponent<engine::AudioListener>();
    }
}

void TakeListener(engine::Object& o) {
    if (engine::AudioListener* l = LiveListener(o)) {
        o.world().Destroy(l);
    }
}

void SetActive(const engine::Ref<engine::Object>& o, bool active) {
    if (o) {
        o->SetActive(active);
    }
}

// The component of a type on a named child of an object, or null.
template <class T>
T* ChildComponent(const engine::Object& parent, const char* child) {
    engine::Transform* t = parent.transform().Find(child);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

void SetChildText(const engine::Object& parent, const char* child, std::string text) {
    if (auto* label = ChildComponent<engine::UiLabel>(parent, child)) {
        label->text = std::move(text);
    }
}

// The distance a mission button shows: for the English language in miles with one decimal ("Fly 0.5mi"),
// else the whole metres with "m". The eleventh mission (index 10) carries its departure time instead of a
// distance.
std::string FlyText(const Mission& m, int index) {
    if (index == kTimedMission) {
        return "Fly at " + m.hour;
    }
    if (engine::Application::systemLanguage() != "English") {
        return "Fly " + m.hour + "m";
    }
    // from_chars leaves 0 when the text does not start with a number, which shows as "Fly 0.0mi".
    // With "800", 800 / 1609.344 is 0.497, shown as "Fly 0.5mi"; text after the digits is ignored.
    int metres = 0;
    std::from_chars(m.hour.data(), m.hour.data() + m.hour.size(), metres);
    char miles[32];
    std::snprintf(miles, sizeof miles, "%.1f", metres / kMetresPerMile);
    return "Fly " + std::string(miles) + "mi";
}

// A key held, a mouse button held or a finger on the screen.
bool PlayerActive() {
    if (engine::Input::touchCount() > 0) {
        return true;
    }
    for (int button = 0; button < 3; ++button) {
        if (engine::Input::GetMouseButton(button)) {
            return true;
        }
    }
    return engine::Input::anyKey();
}

std::string WithoutButtonSuffix(std::string name) {
    // Takes out every occurrence, searching on from where the last was cut: "a_button_button"
    // becomes "a_button", then "a". The result is the identifier SetupButton started from, as long
    // as that does not contain the suffix itself.
    for (size_t at = name.find(kButtonSuffix); at != std::string::npos; at = name.find(kButtonSuffix, at)) {
        name.erase(at, kButtonSuffix.size());
    }
    return name;
}

} // namespace

GAME_WORLD_SHARED(GameController, engine::Ref<GameController>, instance, {})
GAME_WORLD_SHARED(GameController, bool, autopilotFlights, false)

ROTOR_REFLECT(GameController) {
    ROTOR_FIELD(hudTemplate, "the flight HUD template");
    ROTOR_FIELD(mainMenuRoot, "root of the menu UI");
    ROTOR_FIELD(hideShadow, "its renderer draws only during flight");
    ROTOR_FIELD(cameraAnimatorPivot, "pivot of the menu camera");
    ROTOR_FIELD(aircraftMenu, "parent of the hangar models");
    ROTOR_FIELD(prefabMainBarButton, "template of one main-bar button");
    ROTOR_FIELD(prefabListOfMissionsButton, "template of one mission button");
    ROTOR_FIELD(buttonFlyNow, "the Fly Now button");
    ROTOR_FIELD(buttonQuit, "the Quit button");
    ROTOR_FIELD(lableAircraftName, "display name of the selected aircraft");
    ROTOR_FIELD(labelWeaponIncluded, "shown for the Apache");
    ROTOR_FIELD(labelFaster, "shown for the UFO");
    ROTOR_FIELD(mainBarGrid, "holds the main-bar buttons");
    ROTOR_FIELD(missionsGrid, "holds the mission buttons");
    ROTOR_FIELD(cameraAnimationPlayer, "plays the menu camera's shots");
    ROTOR_FIELD(missionCreator, "mission runtime");
    ROTOR_FIELD(cameraMenu, "the menu camera");
    ROTOR_FIELD(cameraGamePlay, "the gameplay camera");
    ROTOR_FIELD(Container, "the aircraft info container");
    ROTOR_FIELD(flightReplay, "records every flight and plays one back");
    ROTOR_FIELD(gameStatus, "current state");
    ROTOR_FIELD(hudInstance, "the HUD copy of the running flight");
    ROTOR_FIELD(aircraftList, "the hangar list");
    ROTOR_FIELD(lastSelectedOverlay, "the selection overlay lit on the main bar");
    ROTOR_FIELD(arrayOfMissions, "missions of the selected aircraft");
    ROTOR_FIELD(nextPrefabName, "aircraft to select when the selection fade is white");
    ROTOR_FIELD(previousTerminalAircraft, "the hangar aircraft on display");
    ROTOR_FIELD(onetime, "an aircraft choice has been stored once");
    ROTOR_FIELD(autopilot, "every flight is flown by the autopilot");
    ROTOR_FIELD(attractIdleTime, "hangar time without input before a show flight, s; 0 never");
    ROTOR_FIELD(idleTime, "hangar time since the last key, click or touch, s");
    ROTOR_FIELD(attractFlight, "the running flight is a show flight");
    ROTOR_FIELD(attractAircraft, "aircraft of the show flight");
    ROTOR_FIELD(attractMission, "mission index of the show flight");
    // Some of these names are also used as text: Invoke, ScreenFade and the button messages call
    // OnButtonFlyNowClicked, SetMainBarStartPosition, OnFadeScreenAircraft, OnMainBarButtonClicked
    // and OnButtonMissionClicked by string, so a renamed method needs its strings changed too.
    ROTOR_METHOD(StartAttractFlight);
    ROTOR_METHOD(SetGameStatus);
    ROTOR_METHOD(OnButtonFlyNowClicked);
    ROTOR_METHOD(FlyNow);
    ROTOR_METHOD(OnButtonQuitClicked);
    ROTOR_METHOD(OnBackButtonPressed);
    ROTOR_METHOD(SetMainBarStartPosition);
    ROTOR_METHOD(GetLastSelectedAircraft);
    ROTOR_METHOD(SelectAircraft);
    ROTOR_METHOD(OnFadeScreenAircraft);
    ROTOR_METHOD(OnMainBarButtonClicked);
    ROTOR_METHOD(FillMissionPanel);
    ROTOR_METHOD(OnButtonMissionClicked);
}

void GameController::Awake() {
    instance() = this;
    // Either source turns it on, the field of this component or the flag shared by the world;
    // neither can turn the other off.
    autopilot = autopilot || autopilotFlights();
    Event<FlightEnded>::Listen(*this, [this](const FlightEnded& ended) { OnFlightEnded(ended); });
    // The switches skip what is missing; say so once, naming it.
    const std::pair<const char*, bool> wiring[] = {{"hudTemplate", bool(hudTemplate)},
                                                   {"mainMenuRoot", bool(mainMenuRoot)},
                                                   {"hideShadow", bool(hideShadow)},
                                                   {"aircraftMenu", bool(aircraftMenu)},
                                                   {"cameraMenu", bool(cameraMenu)},
                                                   {"cameraGamePlay", bool(cameraGamePlay)},
                                                   {"missionCreator", bool(missionCreator)},
                                                   {"mainBarGrid", bool(mainBarGrid)},
                                                   {"prefabMainBarButton", bool(prefabMainBarButton)},
                                                   {"buttonQuit", bool(buttonQuit)},
                                                   {"Container", bool(Container)}};
    for (const auto& [field, set] : wiring) {
        if (!set) {
            engine::Log::Error("GameController on \"" + name() + "\": " + field + " is not set");
        }
    }
    engine::Time::SetTimeScale(static_cast<float>(MENU_TIMESCALE));
    if (cameraMenu) {
        GiveListener(*cameraMenu);
    }
}

void GameController::Start() {
    SetActive(buttonQuit, !DevicePlatform::IsMobile());
    // The aircraft list does not exist yet, so the SelectAircraft inside EnterMainMenu returns at
    // once. The first real selection comes from PrepareToSelectAircraft below, after the list is
    // loaded and the bar is built.
    SetGameStatus(GameStatus::main_menu);
    aircraftList = gameObject().AddComponent<AircraftList>();
    aircraftList->hangarRoot = aircraftMenu;
    aircraftList->LoadAircrafts();
    CreateMainBar();
    PrepareToSelectAircraft(GetLastSelectedAircraft(), true);
    Invoke("SetMainBarStartPosition", 1);
    engine::AudioListener::pause = false;
    if (autopilot) {
        // Takes the same path as a click on Fly Now, so this flight is recorded like one. It is
        // set up once: after a flight in a window the hangar waits for the player, while a
        // headless run quits in OnFlightEnded.
        Invoke("OnButtonFlyNowClicked", kAutopilotDelay);
    }
}

void GameController::Update() {
    const bool active = PlayerActive();
    if (gameStatus == GameStatus::game_play) {
        if (attractFlight && active && missionCreator && !missionCreator->gameFinished) {
            // Once: the teardown follows in 0.1 s.
            missionCreator->gameFinished = true;
            missionCreator->backToMenu();
        }
        return;
    }
    // Unscaled, so the count does not depend on the menu's time scale. With attractIdleTime at 60,
    // a touch after 59 s starts the full 60 s again.
    idleTime = active ? 0 : idleTime + engine::Time::unscaledDeltaTime();
    // Show flights belong to the window; a run without one keeps to its script.
    if (attractIdleTime > 0 && idleTime >= attractIdleTime &&
        engine::Application::platform() != engine::RuntimePlatform::Headless &&
        !(flightReplay && flightReplay->replaying())) {
        StartAttractFlight();
    }
}

void GameController::StartAttractFlight() {
    // Reset before the checks, so that a try that finds no aircraft or no mission is repeated
    // after a full idle period and not in every frame.
    idleTime = 0;
    if (!aircraftList || !missionCreator || gameStatus == GameStatus::game_play) {
        return;
    }
    std::vector<std::string> aircraft;
    for (const TerminalAircraft& entry : aircraftList->listOfTerminalAircraft) {
        if (!entry.prefabName.empty()) {
            aircraft.push_back(entry.prefabName);
        }
    }
    if (aircraft.empty()) {
        return;
    }
    engine::Random& random = engine::Random::Global();
    // Range leaves its upper end out: with 4 aircraft the index is 0 to 3. The draw comes from the
    // engine's global generator.
    const std::string& id = aircraft[static_cast<size_t>(random.Range(0, static_cast<int>(aircraft.size())))];
    int missions = 0;
    // Counts by loading from index 0 until a load fails: indices 0 to 9 give 10. A gap in the
    // series ends it, as it does in FillMissionPanel.
    while (MissionCreator::loadMission(id, missions, *missionCreator)) {
        ++missions;
    }
    if (missions == 0) {
        return;
    }
    attractAircraft = id;
    attractMission = random.Range(0, missions);
    // Must be set, with the aircraft and mission, before SetGameStatus, because EnterGamePlay
    // picks startFlight over startGame by it. The stored aircraft and mission index are left alone
    // here, and FlightReplay is not told, so a show flight is not recorded.
    attractFlight = true;
    engine::Log::Info("GameController: show flight of " + MissionKeys::ButtonName(id, attractMission));
    StartCoroutine(FadeCameraIenumerator());
    SetGameStatus(GameStatus::game_play);
}

void GameController::SetGameStatus(GameStatus status) {
    // Written before the switch work, so that code called from it already sees the new state.
    // Setting the current state again runs the whole switch again.
    gameStatus = status;
    if (status == GameStatus::game_play) {
        EnterGamePlay();
    } else if (status == GameStatus::main_menu) {
        EnterMainMenu();
    }
}

void GameController::EnterGamePlay() {
    SetActive(aircraftMenu, false);
    if (hideShadow) {
        if (auto* r = hideShadow->GetComponent<engine::MeshRenderer>()) {
            r->SetEnabled(true);
        }
    }
    // On display the aircraft hangs from a helipad, so switching aircraftMenu off does not hide
    // it; this puts it back under that root and far away.
    DisablePreviousTerminalAircraft();
    if (hudTemplate) {
        hudInstance = world().Instantiate(*hudTemplate);
    }
    SetActive(mainMenuRoot, false);
    if (cameraMenu) {
        // The listener moves from one camera to the other with each switch, so that the sound is
        // heard from the camera in use.
        TakeListener(*cameraMenu);
        cameraMenu->SetActive(false);
    }
    if (cameraGamePlay) {
        GiveListener(*cameraGamePlay);
        cameraGamePlay->SetActive(true);
        if (auto* cameras = cameraGamePlay->GetComponent<ChangeCameraController>()) {
            cameras->startingCameras();
        }
    }
    if (auto* city = world().FindObjectOfType<AudioCity>(); city && city->traffic) {
        city->traffic->Play();
    }
    if (missionCreator) {
        if (attractFlight) {
            missionCreator->startFlight(attractAircraft, attractMission, true);
        } else {
            missionCreator->startGame();
        }
        // Has to follow the start call: StartAutopilot asks missionCreator for the aircraft and
        // the final pad of the flight.
        if (autopilot || attractFlight) {
            StartAutopilot();
        }
    }
    if (auto* music = GetComponent<engine::AudioSource>()) {
        music->Stop();
    }
}

void GameController::StartAutopilot() {
    engine::Object* aircraft = missionCreator->getHelicopter();
    engine::Object* pad = missionCreator->getFinalHelipad();
    if (!aircraft || !pad) {
        return;
    }
    // Each aircraft has its own tuning template, found by name. When it is missing, or holds no
    // Autopilot, the flight goes on without a pilot, and an error names the path.
    const std::string path = "Autopilot/" + missionCreator->nomeHelicoptero;
    std::string error;
    engine::Object* tuning = engine::Resources::LoadTemplate(path, &error);
    if (!tuning) {
        engine::Log::Error("GameController: no autopilot \"" + path + "\": " + error + "; flown by hand");
        return;
    }
    engine::Object* pilot =
        world().Instantiate(*tuning, aircraft->transform().position(), aircraft->transform().rotation());
    pilot->transform().SetParent(&aircraft->transform());
    if (auto* autopilotComponent = pilot->GetComponent<Autopilot>()) {
        autopilotComponent->target = pad;
    } else {
        engine::Log::Error("GameController: \"" + path + "\" has no Autopilot; flown by hand");
    }
}

// Undoes EnterGamePlay, then shows the stored aircraft again. It also runs from Start, before any
// flight, so each step has to work with nothing to undo.
void GameController::EnterMainMenu() {
    SetActive(aircraftMenu, true);
    if (hideShadow) {
        if (auto* r = hideShadow->GetComponent<engine::MeshRenderer>()) {
            r->SetEnabled(false);
        }
    }
    SetActive(mainMenuRoot, true);
    if (cameraGamePlay) {
        TakeListener(*cameraGamePlay);
    }
    if (cameraMenu) {
        GiveListener(*cameraMenu);
        cameraMenu->SetActive(true);
    }
    if (auto* city = world().FindObjectOfType<AudioCity>(); city && city->traffic) {
        city->traffic->Stop();
    }
    if (cameraGamePlay) {
        // It may hang from a camera rig of the aircraft that is about to be destroyed.
        cameraGamePlay->transform().SetParent(nullptr);
        cameraGamePlay->SetActive(false);
    }
    SelectAircraft(GetLastSelectedAircraft());
    if (auto* music = GetComponent<engine::AudioSource>()) {
        music->loop = true;
        music->Play();
    }
    if (flightReplay) {
        // A finished flight's recording has been written by now, as OnFlightEnded calls
        // FlightReplay before switching the status, so the replay button finds the file.
        flightReplay->MenuShown();
    }
}

void GameController::OnButtonFlyNowClicked() {
    if (flightReplay) {
        // Comes first, so that the recording covers the mission's setup in SetGameStatus. During a
        // replay this returns without recording.
        flightReplay->FlightStarting();
    }
    StartCoroutine(FadeCameraIenumerator());
    SetGameStatus(GameStatus::game_play);
    engine::Settings::Save();
}

void GameController::FlyNow() {
    if (instance()) {
        instance()->OnButtonFlyNowClicked();
    }
}

void GameController::OnButtonQuitClicked() {
    engine::Log::Info("PRESSED QUIT");
    engine::Application::Quit();
}

void GameController::OnBackButtonPressed() {
    if (gameStatus == GameStatus::main_menu) {
        engine::Application::Quit();
    } else {
        PauseController::EnablePause();
    }
}

// Fades an overlay in to 0.7 in 0.3 s and out in 0.4 s, 0.7 s in all. Callers do not wait for it:
// the switch to the flight goes on underneath.
engine::Routine GameController::FadeCameraIenumerator() {
    engine::FadeOverlay::Add(world()).FadeTo(0.7f, 0.3f);
    co_await engine::WaitForSeconds{0.3f};
    engine::FadeOverlay::Add(world()).FadeTo(0.0f, 0.4f);
}

engine::Routine GameController::ContainerAnim() {
    engine::TweenOptions slide;
    slide.duration = 0.25f;
    engine::FadeOverlay::Add(world()).FadeTo(0.5f, 0.25f);
    if (Container) {
        engine::Tween::MoveTo(*Container, Container->transform().position() - engine::Vec3{2, 0, 0}, slide);
    }
    // As long as the slide, because the way back is measured from where the container is then:
    // from x 5 it goes to 3, and 3 + 2 brings it back to 5.
    co_await engine::WaitForSeconds{0.25f};
    if (Container) {
        engine::Tween::MoveTo(*Container, Container->transform().position() + engine::Vec3{2, 0, 0}, slide);
    }
    engine::FadeOverlay::Add(world()).FadeTo(0.0f, 0.5f);
}

void GameController::CreateMainBar() {
    if (!aircraftList) {
        return;
    }
    for (const TerminalAircraft& entry : aircraftList->listOfTerminalAircraft) {
        if (!entry.prefabName.empty()) {
            SetupButton(entry.prefabName, ButtonType::aircraft);
        }
    }
    if (mainBarGrid) {
        mainBarGrid->Reposition();
    }
}

// Runs by name, 1 s after Start. It finds the stored aircraft's button, lets the bar react to a
// click on it and lights its overlay, without selecting the aircraft again.
void GameController::SetMainBarStartPosition() {
    if (!mainBarGrid) {
        return;
    }
    std::string id = GetLastSelectedAircraft();
    for (engine::Transform* child : mainBarGrid->transform().children()) {
        if (WithoutButtonSuffix(child->gameObject().name()) != id) {
            continue;
        }
        // The button is off while the message passes, so that only the centring reacts to the click.
        auto* button = child->gameObject().GetComponent<engine::UiButton>();
        if (button) {
            button->SetEnabled(false);
        }
        child->gameObject().SendMessage("OnClick", {}, false);
        if (button) {
            button->SetEnabled(true);
        }
        if (engine::Transform* overlay = child->Find(SELECTED_OVERLAY)) {
            if (auto* sprite = overlay->gameObject().GetComponent<engine::UiSprite>()) {
                sprite->SetEnabled(true);
                // Remembered so that the next click on the bar can switch this overlay off;
                // OnMainBarButtonClicked does not search the other buttons for a lit one.
                lastSelectedOverlay = sprite;
            }
        }
        return;
    }
}

std::string GameController::GetLastSelectedAircraft() {
    std::string stored = engine::Settings::GetString(LAST_SELECTED_AIRCRAFT);
    if (stored.empty()) {
        stored = AircraftInfo::BELL47;
    }
    // Before Start has loaded the list there is nothing to check against, so the stored name is
    // returned unchecked.
    if (!aircraftList || aircraftList->listOfTerminalAircraft.empty()) {
        return stored;
    }
    std::string listed = aircraftList->FindIdentifier(stored);
    if (!listed.empty()) {
        return listed;
    }
    // An old or hand-edited settings file: the menu would list no missions and could not leave the name.
    const std::string& first = aircraftList->listOfTerminalAircraft.front().prefabName;
    engine::Log::Warning("GameController: the stored aircraft \"" + stored +
                         "\" is not in the aircraft list; choosing \"" + first + "\"");
    // Only returned here; SelectAircraft writes it to the settings when it is used, after which
    // the warning no longer comes.
    return first;
}

void GameController::SaveSelectedAircraft(const std::string& id) {
    onetime = true;
    engine::Settings::SetString(LAST_SELECTED_AIRCRAFT, id);
}

void GameController::SelectAircraft(const std::string& id) {
    if (!aircraftList) {
        return;
    }
    // Before previousTerminalAircraft is overwritten below: otherwise the old model would no
    // longer be known here and would stay on its pad beside the new one.
    DisablePreviousTerminalAircraft();
    SaveSelectedAircraft(id);
    SetActive(labelWeaponIncluded, id == AircraftInfo::APACHE);
    SetActive(labelFaster, id == AircraftInfo::UFOA51);
    // Fills arrayOfMissions for this aircraft; ChangeHelipad at the end reads the start pad from
    // it, so the order matters.
    FillMissionPanel(id);
    SetActive(buttonFlyNow, true);
    previousTerminalAircraft = aircraftList->GetAircraft(id);
    if (lableAircraftName && missionCreator) {
        // The name comes from the model object where there is one, and from the list's identifier
        // where the model is missing.
        const engine::Object* shown = previousTerminalAircraft.aircraft.Get();
        lableAircraftName->text =
            missionCreator->GetAircraftName(shown ? shown->name() : previousTerminalAircraft.prefabName);
    }
    if (cameraAnimationPlayer) {
        cameraAnimationPlayer->StartCameraAnimation(kAircraftSequence);
    }
    ChangeHelipad(previousTerminalAircraft);
}

void GameController::PrepareToSelectAircraft(const std::string& prefabName, bool firstTime) {
    // The slide is left out for the first selection and when the same aircraft is chosen again.
    if (onetime && prefabName != nextPrefabName) {
        StartCoroutine(ContainerAnim());
    }
    // The fade calls back without the aircraft's name, so the choice waits here. A second choice
    // before the callback replaces the first: with A and then B clicked quickly, the callback
    // selects B.
    nextPrefabName = prefabName;
    if (!ScreenFade::instance()) {
        // Without the overlay no fade would ever reach white and call back.
        OnFadeScreenAircraft();
    } else if (firstTime) {
        ScreenFade::FadeOut(&gameObject(), "OnFadeScreenAircraft", 0.005f);
    } else {
        ScreenFade::SetDepth(9);
        ScreenFade::Fade(&gameObject(), "OnFadeScreenAircraft", 0.05f);
    }
}

void GameController::OnFadeScreenAircraft() {
    SelectAircraft(nextPrefabName);
}

void GameController::DisablePreviousTerminalAircraft() {
    engine::Object* shown = previousTerminalAircraft.aircraft.Get();
    if (!shown) {
        return;
    }
    if (aircraftMenu) {
        shown->transform().SetParent(&aircraftMenu->transform());
    }
    // A world position, so it does not matter where aircraftMenu stands. The model is kept, and
    // ChangeHelipad can put it on a pad again.
    shown->transform().SetPosition(kParking);
}

void GameController::ChangeHelipad(const TerminalAircraft& terminal) {
    const int k = engine::Settings::GetInt(MISSION_INDEX);
    if (k < 0 || k > kLastPlainMission) {
        engine::Log::Info(std::to_string(k));
    }
    // With the aircraft missing, the camera pivot still moves, so the view goes to the mission's
    // pad; with both missing there is nothing to do.
    if (!terminal.aircraft && !cameraAnimatorPivot) {
        return;
    }
    // The stored index outlives a change of aircraft, so it can be too high for the new list:
    // index 7 with 5 missions stops here, and neither camera nor model moves.
    if (k < 0 || k >= static_cast<int>(arrayOfMissions.size())) {
        engine::Log::Error("GameController: mission " + std::to_string(k) + " is not in the list of " +
                           std::to_string(arrayOfMissions.size()) +
                           "; the hangar aircraft stays where it is");
        return;
    }
    const std::string& padName = arrayOfMissions[static_cast<size_t>(k)].aeroportoInicial;
    engine::Object* pad = world().Find(padName);
    engine::Transform* stand = pad ? pad->transform().Find(kPadStand) : nullptr;
    if (!stand) {
        engine::Log::Error("GameController: no helipad \"" + padName + "\" with a " + kPadStand +
                           " to show the hangar aircraft on");
        return;
    }
    if (cameraAnimatorPivot) {
        engine::Transform& pivot = cameraAnimatorPivot->transform();
        // The pivot hangs from the pad and the aircraft from the pad's stand; with the local
        // position and rotation zeroed, each takes over those of its parent.
        pivot.SetParent(&pad->transform(), false);
        pivot.SetLocalPosition(engine::Vec3::Zero());
        pivot.SetLocalRotation(engine::Quat::Identity());
    }
    if (engine::Object* shown = terminal.aircraft.Get()) {
        shown->transform().SetParent(stand, false);
        shown->transform().SetLocalPosition(engine::Vec3::Zero());
        shown->transform().SetLocalRotation(engine::Quat::Identity());
    }
}

engine::Object* GameController::SetupButton(const std::string& buttonName, ButtonType buttonType) {
    if (!prefabMainBarButton) {
        return nullptr;
    }
    engine::Object* button =
        world().Instantiate(*prefabMainBarButton, engine::Vec3::Zero(), engine::Quat::Identity());
    // The name carries the aircraft: a click hands over the button, and WithoutButtonSuffix turns
    // "X_button" back into "X". A button named otherwise would select nothing useful.
    button->SetName(buttonName + std::string(kButtonSuffix));
    if (auto* sprite = button->GetComponent<engine::UiSprite>()) {
        sprite->spriteName = ICON_PREFIX + buttonName;
    }
    auto* listener = button->GetComponent<MenuButtonListener>();
    if (!listener) {
        listener = button->AddComponent<MenuButtonListener>();
    }
    listener->target = &gameObject();
    listener->functionTarget = "OnMainBarButtonClicked";
    listener->buttonType = buttonType;
    if (mainBarGrid) {
        button->transform().SetParent(&mainBarGrid->transform());
    }
    button->transform().SetLocalScale(engine::Vec3::One());
    return button;
}

void GameController::OnMainBarButtonClicked(engine::Object* sender) {
    if (!sender) {
        engine::Log::Error("GameController: OnMainBarButtonClicked needs the clicked button");
        return;
    }
    const std::string id = WithoutButtonSuffix(sender->name());
    // Off before on: when the lit button is clicked again, its overlay is the same one and must
    // end up lit.
    if (lastSelectedOverlay) {
        lastSelectedOverlay->SetEnabled(false);
    }
    if (auto* overlay = ChildComponent<engine::UiSprite>(*sender, SELECTED_OVERLAY)) {
        overlay->SetEnabled(true);
        lastSelectedOverlay = overlay;
    }
    auto* listener = sender->GetComponent<MenuButtonListener>();
    if (listener && listener->buttonType == ButtonType::aircraft) {
        // The aircraft changes at once; the fade started next selects it a second time when it
        // calls OnFadeScreenAircraft. SelectAircraft therefore has to bear being repeated for the
        // same aircraft.
        SelectAircraft(id);
        PrepareToSelectAircraft(id, false);
        SaveSelectedAircraft(id);
    }
}

void GameController::FillMissionPanel(const std::string& id) {
    arrayOfMissions.clear();
    if (missionCreator) {
        // Loads until the first index without a mission, so a mission's place in arrayOfMissions
        // is its mission index, which ChangeHelipad and the row buttons count on.
        for (int index = 0;; ++index) {
            std::optional<Mission> m = MissionCreator::loadMission(id, index, *missionCreator);
            if (!m) {
                break;
            }
            arrayOfMissions.push_back(std::move(*m));
        }
    }
    if (!missionsGrid) {
        return;
    }
    const std::string missionId = MissionKeys::ButtonName(id, engine::Settings::GetInt(MISSION_INDEX));
    engine::Transform& grid = missionsGrid->transform();
    const int count = static_cast<int>(arrayOfMissions.size());
    int i = 0;
    // Rows are reused before new ones are made, and i runs on through the loops: with 10 rows and
    // 11 missions, 10 are refilled and one is added; with 8 missions, rows 8 and 9 are switched
    // off.
    for (; i < grid.childCount() && i < count; ++i) {
        engine::Object& button = grid.GetChild(i)->gameObject();
        button.SetActive(true);
        SetupMissionButton(&button, missionId, MissionKeys::ButtonName(id, i), i);
    }
    // Rows left from an aircraft with a longer series would list missions this one does not have.
    for (int extra = i; extra < grid.childCount(); ++extra) {
        grid.GetChild(extra)->gameObject().SetActive(false);
    }
    for (; i < count && prefabListOfMissionsButton; ++i) {
        engine::Object* button =
            world().Instantiate(*prefabListOfMissionsButton, engine::Vec3::Zero(), engine::Quat::Identity());
        SetupMissionButton(button, missionId, MissionKeys::ButtonName(id, i), i);
        button->transform().SetParent(&grid);
        button->transform().SetLocalPosition(engine::Vec3::Zero());
        button->transform().SetLocalScale(engine::Vec3::One());
    }
    missionsGrid->Reposition();
}

void GameController::SetupMissionButton(engine::Object* newButton, const std::string& missionId,
                                        const std::string& currentMissionId, int indexOfMission) {
    if (!newButton || indexOfMission < 0 || indexOfMission >= static_cast<int>(arrayOfMissions.size())) {
        return;
    }
    const Mission& m = arrayOfMissions[static_cast<size_t>(indexOfMission)];
    // Named before the selection mark is set, which compares this name with the stored mission's.
    // A reused row would otherwise keep another aircraft's mission in its name, and clicks and
    // OnFlightEnded's search go by it.
    newButton->SetName(currentMissionId);
    if (auto* hour = ChildComponent<engine::UiLabel>(*newButton, MISSION_LABEL_HOUR)) {
        hour->SetEnabled(true);
    }
    const std::string_view aircraft = MissionKeys::ButtonAircraft(currentMissionId);
    const bool completed =
        engine::Settings::GetInt(MissionKeys::CompletionKey(aircraft, indexOfMission)) == 1;
    if (engine::Transform* mark = newButton->transform().Find(MISSION_ICON_COMPLETE)) {
        mark->gameObject().SetActive(completed);
    }
    if (auto* selected = ChildComponent<engine::UiSprite>(*newButton, MISSION_SELECTION_MARK)) {
        selected->SetEnabled(newButton->name() == missionId);
    }
    auto* listener = newButton->GetComponent<engine::UiButtonMessage>();
    // A reused row already has its message component; a second one would deliver each click twice.
    if (!listener) {
        listener = newButton->AddComponent<engine::UiButtonMessage>();
    }
    listener->trigger = engine::UiTrigger::OnClick;
    listener->message.target = &gameObject();
    listener->message.method = "OnButtonMissionClicked";
    listener->message.argument = engine::UiArgument::Sender;
    SetChildText(*newButton, MISSION_LABEL_FLIGHT, std::to_string(indexOfMission + 1));
    SetChildText(*newButton, MISSION_LABEL_FROM,
                 missionCreator ? missionCreator->GetHelipadName(m.aeroportoInicial) : std::string());
    SetChildText(*newButton, MISSION_LABEL_TO, FlyText(m, indexOfMission));
    if (auto* background = newButton->GetComponent<engine::UiSprite>()) {
        background->spriteName = indexOfMission % 2 == 1 ? kCellDark : kCellLight;
    }
}

void GameController::OnButtonMissionClicked(engine::Object* sender) {
    if (!sender) {
        engine::Log::Error("GameController: OnButtonMissionClicked needs the clicked button");
        return;
    }
    const std::string& clicked = sender->name();
    engine::Log::Info("sender: " + clicked);
    const std::optional<int> index = MissionKeys::ButtonIndex(clicked);
    if (!index) {
        engine::Log::Error("GameController: mission button \"" + clicked +
                           "\" has no mission index after \"_\"; the selection stays");
        return;
    }
    // Stored before ChangeHelipad below, which reads the index from the settings to find the pad.
    engine::Settings::SetInt(MISSION_INDEX, *index);
    if (missionsGrid) {
        for (engine::Transform* child : missionsGrid->transform().children()) {
            if (auto* selected =
                    ChildComponent<engine::UiSprite>(child->gameObject(), MISSION_SELECTION_MARK)) {
                // Every row is set by comparing names, so the old mark goes off in the same pass
                // without being remembered.
                selected->SetEnabled(child->gameObject().name() == clicked);
            }
        }
    }
    if (aircraftList) {
        ChangeHelipad(aircraftList->GetAircraft(engine::Settings::GetString(LAST_SELECTED_AIRCRAFT)));
    }
}

void GameController::OnFlightEnded(const FlightEnded& ended) {
    // A replay's settings go first, so that the menu shows the player's own.
    const bool replayed = flightReplay && flightReplay->FlightEnded();
    if (hudInstance) {
        world().Destroy(hudInstance.Get());
    }
    // Kept aside, because the field is cleared here so that the next flight is the player's own.
    const bool show = attractFlight;
    attractFlight = false;
    idleTime = 0;
    // Has to come before the search for the next mission's row below, because it rebuilds the rows
    // and their names through SelectAircraft and FillMissionPanel.
    SetGameStatus(GameStatus::main_menu);
    if (autopilot && engine::Application::platform() == engine::RuntimePlatform::Headless) {
        engine::Log::Info("GameController: the autopilot's flight is over; quitting");
        engine::Application::Quit();
    }
    if (replayed) {
        // A replay completes nothing of the player's: no next mission is chosen for it.
        return;
    }
    // The stored mission index is not the one a show flight was given, so the lookup below would
    // test the wrong mission.
    if (show) {
        return;
    }
    // The completion key of the mission flown is the button name of the next one.
    const std::string next =
        MissionKeys::CompletionKey(ended.aircraft, engine::Settings::GetInt(MISSION_INDEX));
    // For a mission completed at index 2, the key is also the name of the row with index 3, which
    // is then clicked. A mission not completed stays selected.
    if (engine::Settings::GetInt(next) != 1 || !missionsGrid) {
        return;
    }
    engine::Transform* button = missionsGrid->transform().Find(next);
    // After the last mission no row has that name, and a row switched off by FillMissionPanel does
    // not count either; the selection then stays.
    if (button && button->gameObject().activeInHierarchy()) {
        OnButtonMissionClicked(&button->gameObject());
        // The next mission's choice is on disk as soon as it is made, like the completion before it.
        engine::Settings::Save();
    }
}

} // namespace game
