// The menu's mission list: one button per mission of the selected aircraft, its labels, the alternating
// rows, the completion and selection marks, and a click that selects a mission.

#include "MissionFixture.h"
#include "engine/data/Resources.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGrid.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/flow/GameController.h"

#include <cstdlib>

namespace {

using game::GameController;
using missions_test::MissionFixture;

// Fills the menu's mission list from files written by each test and reads the resulting rows back
// as a player would see them. A test calls Controller first, then writes mission files, then calls
// Fill, which reads the files and builds or reuses a row for each mission. Labels, sprites and
// active flags are then read through the row helpers, which rely on the controller stored by
// Controller. Language and assets path are shared by the process, so both are set for each test
// and put back afterwards.
class MissionList : public MissionFixture {
protected:
    void SetUp() override {
        // The base goes first because it names and empties the test's folder and points the assets
        // path at it. The button template and its pictures are copied there, since resources are
        // then looked up in that folder and not among the game's own.
        MissionFixture::SetUp();
        std::filesystem::create_directories(dir / "Resources" / "UI");
        for (const char* file : {"MissionButton.json", "Menu.atlas.json", "Menu.png", "IconOk.png"}) {
            std::filesystem::copy_file(std::filesystem::path(ROTOR_ASSETS_DIR) / "Resources" / "UI" / file,
                                       dir / "Resources" / "UI" / file);
        }
        const char* lang = std::getenv("LC_ALL");
        // The value is copied because the pointer from getenv may not survive the setenv below.
        // The optional keeps a variable that was unset apart from one that was set to an empty
        // text.
        savedLanguage = lang ? std::optional<std::string>(lang) : std::nullopt;
        // A fixed language that shows metres makes the labels the same on every machine; the miles
        // test overrides it.
        setenv("LC_ALL", "pt_BR.UTF-8", 1);
    }
    void TearDown() override {
        if (savedLanguage) {
            // A variable that was not set before is removed again, as setting it to an empty text
            // would not be the same state.
            setenv("LC_ALL", savedLanguage->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
        MissionFixture::TearDown();
    }

    // A controller with only its mission list wired: the pads 500.7 m apart, the grid and the button
    // template.
    GameController& Controller() {
        game::MissionCreator& missions =
            Creator({{0, 0, 0}, {500.7f, 0, 0}}, {"Downtown Plaza", "Central Station"});
        engine::Object* grid = world.CreateObject("MissionsGrid");
        auto* layout = grid->AddComponent<engine::UiGrid>();
        layout->arrangement = engine::UiGridArrangement::Vertical;
        // The cell height fixes the layout the tests expect: row i sits at y = -70 * i.
        layout->cellHeight = 70;
        engine::Object* object = world.CreateObject("GameController");
        // The controller is woken only after its mission tables, grid and button template are in
        // place.
        object->SetActive(false);
        auto* c = object->AddComponent<GameController>();
        c->missionCreator = &missions;
        c->missionsGrid = layout;
        c->prefabListOfMissionsButton = engine::Resources::LoadTemplate("UI/MissionButton");
        engine::Log::SetEchoToStderr(false);
        object->SetActive(true);
        engine::Log::SetEchoToStderr(true);
        controller = c;
        return *c;
    }

    // The call goes by method name through SendMessage, the controller's message route. Files have
    // to be written before it, since the list is built from what the folder holds at that moment.
    void Fill(const std::string& aircraft) {
        controller->gameObject().SendMessage("FillMissionPanel", aircraft);
    }
    // Rows are taken by position and not by name, so the same row can be followed when another
    // aircraft reuses it.
    engine::Transform& Row(int i) { return *controller->missionsGrid->transform().GetChild(i); }
    std::string Label(int row, const char* label) {
        return Row(row).Find(label)->gameObject().GetComponent<engine::UiLabel>()->text;
    }
    bool Selected(int row) {
        return Row(row).Find("SpriteSelected")->gameObject().GetComponent<engine::UiSprite>()->enabled();
    }
    bool Completed(int row) { return Row(row).Find("IconOk")->gameObject().activeSelf(); }
    // Counts the rows in use. Hidden rows stay children of the grid, so childCount alone would
    // include leftovers from a longer series.
    int ActiveRows() {
        int n = 0;
        for (engine::Transform* t : controller->missionsGrid->transform().children()) {
            n += t->gameObject().activeSelf() ? 1 : 0;
        }
        return n;
    }

    GameController* controller = nullptr;
    std::optional<std::string> savedLanguage;
};

TEST_F(MissionList, ElevenMissionsGiveElevenNumberedAlternatingRows) {
    Controller();
    WriteSeries("Bell47", 10, "Helipad01", "Helipad02");
    // The eleventh mission flies the other way and has its own hour, so its labels cannot be
    // mistaken for those of the ten before it.
    WriteMission("Bell47", 10, MissionText("Helipad02", "Helipad01", "17:35"));
    Fill("Bell47");
    ASSERT_EQ(controller->arrayOfMissions.size(), 11u);
    ASSERT_EQ(controller->missionsGrid->transform().childCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(Row(i).gameObject().name(), "Bell47_" + std::to_string(i));
        EXPECT_EQ(Label(i, "LabelFlight"), std::to_string(i + 1));
        EXPECT_TRUE(Row(i).Find("LabelHour")->gameObject().GetComponent<engine::UiLabel>()->enabled());
        // Even indices are light and odd ones dark, so the row numbered 1, with index 0, is light.
        EXPECT_EQ(Row(i).gameObject().GetComponent<engine::UiSprite>()->spriteName,
                  i % 2 == 0 ? "Mission_Cell_Light" : "Mission_Cell_Dark");
        EXPECT_EQ(Row(i).localPosition().y, -70.0f * static_cast<float>(i)) << "laid out by the grid";
    }
    EXPECT_EQ(Label(0, "LabelFrom"), "Downtown Plaza");
    // The distance of 500.7 m is cut to whole metres, not rounded to 501. The file also has an
    // hour, 10:30, but this row shows the distance.
    EXPECT_EQ(Label(0, "LabelTo"), "Fly 500m");
    EXPECT_EQ(Label(10, "LabelFrom"), "Central Station");
    EXPECT_EQ(Label(10, "LabelTo"), "Fly at 17:35") << "the eleventh mission shows its departure time";
}

// 500.7 m is 0.31 miles; the 761 m first hop of the shipped series reads "Fly 0.5mi".
TEST_F(MissionList, EnglishShowsTheDistanceInMilesWithOneDecimal) {
    Controller();
    WriteSeries("Bell47", 1, "Helipad01", "Helipad02");
    // 500.7 / 1609.344 is about 0.311, shown as 0.3. The plain "C" locale counts as English, while
    // German keeps metres.
    for (const auto& [language, text] : {std::pair{"en_US.UTF-8", "Fly 0.3mi"}, std::pair{"C", "Fly 0.3mi"},
                                         std::pair{"de_DE.UTF-8", "Fly 500m"}}) {
        // The language is changed between fills of the same controller, so it has to be read anew
        // at each fill.
        setenv("LC_ALL", language, 1);
        Fill("Bell47");
        EXPECT_EQ(Label(0, "LabelTo"), text) << language;
    }
}

TEST_F(MissionList, ACompletionKeyMarksTheRowBeforeIt) {
    Controller();
    WriteSeries("Bell47", 5, "Helipad01", "Helipad02");
    engine::Settings::SetInt("Bell47_3", 1);
    // Another aircraft's key: if the name in front of the number were ignored, it would wrongly
    // mark row 1.
    engine::Settings::SetInt("Apache_2", 1);
    Fill("Bell47");
    for (int i = 0; i < 5; ++i) {
        // The key "Bell47_3" says that mission 2 is done, so only row 2 may carry the mark.
        EXPECT_EQ(Completed(i), i == 2) << "row " << i;
    }
}

TEST_F(MissionList, TheStoredIndexIsSelectedAndAClickSelectsAnother) {
    Controller();
    WriteSeries("Bell47", 6, "Helipad01", "Helipad02");
    engine::Settings::SetInt(GameController::MISSION_INDEX, 4);
    Fill("Bell47");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Selected(i), i == 4) << "row " << i;
    }

    engine::LogCapture log;
    engine::Object& row = Row(1).gameObject();
    auto* listener = row.GetComponent<engine::UiButtonMessage>();
    ASSERT_NE(listener, nullptr);
    // Delivers the button's own message with the row as sender, so the wiring made by the fill is
    // tested together with the handler. The handler gets the index from the sender's name:
    // "Bell47_1" selects 1.
    listener->message.Deliver(row);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "sender: Bell47_1"));
    EXPECT_EQ(engine::Settings::GetInt(GameController::MISSION_INDEX), 1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Selected(i), i == 1) << "row " << i;
    }

    // Neither a name without a number at its end nor a null sender gives an index. Both calls must
    // return without touching the stored index or the selection mark.
    engine::Object* stray = world.CreateObject("NoIndex_x");
    engine::Log::SetEchoToStderr(false);
    controller->OnButtonMissionClicked(stray);
    controller->OnButtonMissionClicked(nullptr);
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "mission button \"NoIndex_x\" has no mission index"));
    EXPECT_EQ(engine::Settings::GetInt(GameController::MISSION_INDEX), 1) << "the selection stays";
    EXPECT_TRUE(Selected(1));
}

// The series ends at the first missing file or file that is no mission; rows left from a longer series are
// hidden, not shown with another aircraft's missions.
TEST_F(MissionList, AShorterSeriesHidesTheRowsLeftOver) {
    Controller();
    WriteSeries("Bell47", 11, "Helipad01", "Helipad02");
    WriteSeries("Apache", 4, "Helipad02", "Helipad01");
    // Files 0, 1 and 3 remain. The list stops at the gap, so it has two missions and file 3 is not
    // reached.
    std::filesystem::remove(dir / "Resources" / (game::MissionCreator::MissionPath("Apache", 2) + ".txt"));
    Fill("Bell47");
    Fill("Apache");
    EXPECT_EQ(controller->arrayOfMissions.size(), 2u);
    EXPECT_EQ(ActiveRows(), 2);
    // This row was "Bell47_1" a moment ago; its name and labels must be replaced when it is
    // reused.
    EXPECT_EQ(Row(1).gameObject().name(), "Apache_1");
    EXPECT_EQ(Label(1, "LabelFrom"), "Central Station");
    WriteSeries("Dolphin", 3, "Helipad01", "Helipad02");
    // Overwrites the middle of three files with a single line, so only mission 0 is left in the
    // list although file 2 is complete.
    WriteMission("Dolphin", 1, "MISSION_TEXT=cut short\n");
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    Fill("Dolphin");
    engine::Log::SetEchoToStderr(true);
    EXPECT_EQ(ActiveRows(), 1) << "a file that is no mission ends the series like a missing one";
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "mission file Mission/Dolphin/Mission_01: it has 1 lines"));
    // An aircraft without files gives an empty list and hides every row.
    Fill("Nobody");
    EXPECT_TRUE(controller->arrayOfMissions.empty());
    EXPECT_EQ(ActiveRows(), 0);
    // The long series again: all eleven hidden rows are shown once more, and the child count
    // proves that no new ones were made.
    Fill("Bell47");
    EXPECT_EQ(ActiveRows(), 11);
    EXPECT_EQ(controller->missionsGrid->transform().childCount(), 11) << "buttons are reused";
}

} // namespace
