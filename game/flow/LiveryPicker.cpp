/*
 * Keeps the hangar's livery label and icon in step with the aircraft on display and cycles its
 * liveries. Update compares the controller's displayed aircraft with shownAircraft and redraws on
 * a change; the L key and the two livery methods end in Step, which has the catalogue change the
 * texture and then redraws. The livery number is not held here: it is read from the settings
 * whenever it is needed.
 */
#include "game/flow/LiveryPicker.h"

#include "engine/core/Input.h"
#include "engine/data/Settings.h"
#include "game/catalogue/CustomAircraftController.h"
#include "game/common/DevicePlatform.h"
#include "game/flow/GameController.h"

namespace game {

namespace {

// The key that cycles the liveries on desktop.
constexpr const char* kNextKey = "l";

} // namespace

ROTOR_REFLECT(LiveryPicker) {
    ROTOR_FIELD(labelLivery, "the livery's label and its place");
    ROTOR_FIELD(iconLivery, "the livery's icon");
    ROTOR_FIELD(shownAircraft, "the aircraft whose liveries are shown");
    ROTOR_METHOD(NextLivery);
    ROTOR_METHOD(PreviousLivery);
    ROTOR_METHOD(CurrentLivery);
}

void LiveryPicker::Start() {
    if (CustomAircraftController::instance()) {
        CustomAircraftController::instance()->LoadTextfileInfoFromResources();
        CustomAircraftController::RestoreSavedAircraftsTexture();
    }
}

void LiveryPicker::Update() {
    const GameController* controller = GameController::instance().Get();
    // Without a controller shownAircraft is compared with itself, so nothing is redrawn.
    const std::string& selected =
        controller ? controller->previousTerminalAircraft.prefabName : shownAircraft;
    if (selected != shownAircraft) {
        shownAircraft = selected;
        Show();
    }
    if (!DevicePlatform::IsMobile() && engine::Input::GetKeyDown(kNextKey)) {
        NextLivery();
    }
}

int LiveryPicker::CurrentLivery() const {
    // Stored values count from 1, so 0 can mean none: stored 3 is livery 2, stored 0 is livery 0.
    const int stored = engine::Settings::GetInt(CustomAircraftController::SAVED_TEXTURE + shownAircraft);
    return stored > 0 ? stored - 1 : 0;
}

void LiveryPicker::NextLivery() {
    Step(1);
}

void LiveryPicker::PreviousLivery() {
    Step(-1);
}

void LiveryPicker::Step(int by) {
    const CustomAircraft* aircraft = CustomAircraftController::GetCustomAircraft(shownAircraft);
    const int count = aircraft ? static_cast<int>(aircraft->listOfLiveryTexture.size()) : 0;
    if (count == 0) {
        return;
    }
    // The % operator keeps the sign, so count is added before the second one: with 3 liveries,
    // stepping back from 0 gives -1, then 2.
    CustomAircraftController::ChangeAircraftTexture(shownAircraft,
                                                    ((CurrentLivery() + by) % count + count) % count);
    Show();
}

void LiveryPicker::Show() {
    const CustomAircraft* aircraft = CustomAircraftController::GetCustomAircraft(shownAircraft);
    const int count = aircraft ? static_cast<int>(aircraft->listOfLabels.size()) : 0;
    const int livery = CurrentLivery();
    if (labelLivery) {
        // A missing aircraft makes count 0, so the test against count fails and aircraft is not
        // dereferenced.
        labelLivery->text = livery < count ? aircraft->listOfLabels[static_cast<size_t>(livery)] + "  " +
                                                 std::to_string(livery + 1) + "/" + std::to_string(count)
                                           : "";
    }
    if (iconLivery) {
        const bool icon = livery < count && livery < static_cast<int>(aircraft->listOfLiveryIcons.size()) &&
                          aircraft->fromResources;
        iconLivery->texture = icon ? CustomAircraftController::GetTexture(
                                         aircraft->listOfLiveryIcons[static_cast<size_t>(livery)])
                                   : nullptr;
        iconLivery->SetEnabled(icon);
    }
}

} // namespace game
