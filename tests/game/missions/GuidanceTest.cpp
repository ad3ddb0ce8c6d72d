// The HUD's guidance: the target arrow's bearing, the hint box's timing and the ticker's showings, each on a
// small world of its own.

#include "MissionFixture.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiLabel.h"
#include "game/missions/MissionTip.h"
#include "game/missions/PlayerInfosHud.h"
#include "game/missions/SetaPointToMission.h"

#include <cmath>
#include <ostream>
#include <string>

namespace {

using missions_test::kFrame;
using missions_test::MissionFixture;

// Runs three HUD helpers frame by frame and checks what they show and for how long. The arrow
// cases use the mission fixture, since the arrow takes its target from the mission runtime's pad
// tables; the hint box and ticker cases build only the objects they need. The hint box cases feed
// it messages at chosen moments and look at its label. The ticker cases measure its hidden and
// visible spells on the engine clock, so they depend on frames run and not on real time.
struct Bearing {
    const char* name;    // reads as a sentence
    float heading;       // the aircraft's yaw, degrees
    engine::Vec3 target; // the target helipad, m
    float yaw;           // the arrow's yaw, degrees in [0, 360)
};
// Printed by its name in test listings.
void PrintTo(const Bearing& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one MissionFixture already has.
class TargetArrow : public MissionFixture, public ::testing::WithParamInterface<Bearing> {};

TEST_P(TargetArrow, PointsAtTheTargetRelativeToTheNose) {
    // The target is the second pad in the list, so the padFinal of 1 set below is its index.
    game::MissionCreator& runtime = Creator({{0, 0, 0}, GetParam().target});
    engine::Object* heli = world.CreateObject("Bell47");
    heli->transform().SetEulerAngles({0, GetParam().heading, 0});
    runtime.helicopteroIntanciado = heli;
    runtime.padFinal = 1;
    engine::Object* arrow = world.CreateObject("Arrow");
    auto* seta = arrow->AddComponent<game::SetaPointToMission>();
    Run(0.3f);
    // The arrow makes its aiming object while running; the check stops the test before the pointer
    // is followed.
    ASSERT_TRUE(seta->toLook);
    EXPECT_EQ(seta->toLook->transform().parent(), &heli->transform())
        << "the aiming object rides on the aircraft";
    const float yaw = arrow->transform().eulerAngles().y;
    // The remainder compares angles across the wrap: a yaw of 359.98 against an expected 0 differs
    // by -0.02, not by nearly a full turn.
    EXPECT_NEAR(std::remainder(yaw - GetParam().yaw, 360.0f), 0, 0.05f) << yaw;
}

// The expected yaw is the target's compass bearing less the heading. A target at x -800 bears 270,
// and with the nose at 90 that leaves 180. The last case adds 300 m of height, which must not
// change the result.
INSTANTIATE_TEST_SUITE_P(Bearings, TargetArrow,
                         ::testing::Values(Bearing{"StraightAheadIsZero", 0, {0, 0, 800}, 0},
                                           Bearing{"BehindIsHalfATurn", 0, {0, 0, -800}, 180},
                                           Bearing{"OnTheRightIsAQuarterTurn", 0, {800, 0, 0}, 90},
                                           Bearing{"AheadOfATurnedNoseIsZero", 90, {800, 0, 0}, 0},
                                           Bearing{"BehindATurnedNoseIsHalfATurn", 90, {-800, 0, 0}, 180},
                                           Bearing{"HeightDoesNotTurnIt", 0, {0, 300, 800}, 0}),
                         [](const ::testing::TestParamInfo<Bearing>& info) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores, so the sentences are written
                             // without spaces.
                             return std::string(info.param.name);
                         });

class HintBox : public ::testing::Test {
protected:
    // The label is wired before the first frame, and that frame lets the box settle into its empty
    // state before a test sends any text.
    void SetUp() override {
        engine::Object* box = world.CreateObject("HintBox");
        engine::Object* description = world.CreateObject("Description", &box->transform());
        label = description->AddComponent<engine::UiLabel>();
        hint = box->AddComponent<game::PlayerInfosHud>();
        hint->lblDescription = label;
        world.Frame(kFrame);
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
            world.Frame(kFrame);
        }
    }
    // All three must agree: the box's own flag, the label being enabled, and the text. A message
    // that was dropped fails on the text alone.
    bool Showing(const std::string& text) const {
        return hint->isVisible && label->enabled() && label->text == text;
    }

    engine::World world;
    engine::UiLabel* label = nullptr;
    game::PlayerInfosHud* hint = nullptr;
};

TEST_F(HintBox, AMessageShowsTenSecondsAndDropsTheOnesThatComeMeanwhile) {
    EXPECT_FALSE(label->enabled()) << "empty from the start";
    hint->setText("first");
    Run(9.5f);
    // At 9.5 s the first message is still up, so this one is dropped and not queued. After 0.6 s
    // more, at 10.1 s, the box is empty and the second text has not taken its place.
    hint->setText("second");
    EXPECT_TRUE(Showing("first"));
    Run(0.6f);
    EXPECT_FALSE(hint->isVisible);
    EXPECT_FALSE(label->enabled());
    hint->setText("third");
    EXPECT_TRUE(Showing("third"));
    // This empties the box at once, with no frame in between, so the next setText is accepted
    // although the third message had its time left.
    hint->disableAll();
    hint->setText("fourth");
    EXPECT_TRUE(Showing("fourth")) << "after disableAll the next message shows";
    Run(5);
    EXPECT_TRUE(Showing("fourth")) << "the clearing call of the third message does not cut it short";
}

TEST_F(HintBox, APersistentMessageBlocksTimedOnesUntilCleared) {
    hint->setText("timed");
    Run(2);
    // Unlike setText, this replaces a message that is still showing. The timed one had 8 s left,
    // so its end falls well inside the 30 s run below and must not clear the persistent text.
    hint->setPersistentText("persistent");
    Run(30);
    hint->setText("dropped");
    EXPECT_TRUE(Showing("persistent")) << "neither the earlier timer nor later messages clear it";
    hint->disableAll();
    hint->setText("shown");
    EXPECT_TRUE(Showing("shown"));
}

struct Screen {
    int width;
    int height;
};
// Printed by its name in test listings.
void PrintTo(const Screen& c, std::ostream* os) {
    *os << std::to_string(c.width) + " x " + std::to_string(c.height);
}

class Ticker : public ::testing::TestWithParam<Screen> {
protected:
    // The screen size is static and outlives the test's world, so it is put back for whatever test
    // runs next in the same process.
    void TearDown() override { engine::Screen::SetSize(480, 320); }
};

TEST_P(Ticker, HidesNinetySecondsThenRunsThreeTimesTenSecondsWhateverTheScreensWidth) {
    // The size is set before the world exists, so the ticker measures its bar and its start
    // position against the tested screen.
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    engine::World world;
    engine::Object* rig = world.CreateObject("TickerRig");
    rig->SetActive(false);
    auto* cam = world.CreateObject("Camera", &rig->transform())->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    engine::Object* bar = world.CreateObject("Bar", &rig->transform());
    engine::Object* textObject = world.CreateObject("Text", &rig->transform());
    auto* text = textObject->AddComponent<engine::TextMesh>();
    textObject->AddComponent<engine::MeshRenderer>();
    text->text = game::MissionTip::TIP_TEXT;
    text->characterSize = 0.1f;
    auto* tip = rig->AddComponent<game::MissionTip>();
    tip->cam = cam;
    tip->text = text;
    tip->tipBar = bar;
    rig->SetActive(true);
    world.Frame(kFrame);

    // An orthographic size of 5 is half the view's height, so the view is 10 units high and 10 *
    // aspect wide. For 1280 x 720 that is about 17.8 units, with the right edge at about 8.9.
    const float aspect = static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height);
    EXPECT_NEAR(bar->transform().localScale().x, 10 * aspect, 1e-3f) << "the bar spans the view";
    EXPECT_NEAR(tip->startPos.x, 5 * aspect, 1e-3f);
    EXPECT_LT(tip->endPos.x, -5 * aspect - 1) << "a run ends with the text beyond the left edge";
    EXPECT_FALSE(tip->visible);
    EXPECT_FALSE(bar->activeSelf());

    const float hiddenAt = engine::Time::time();
    // The limit of 100 s lets a ticker that never appears fail at the check below instead of
    // looping forever.
    while (!tip->visible && engine::Time::time() < hiddenAt + 100) {
        world.Frame(kFrame);
    }
    ASSERT_TRUE(tip->visible);
    const float shownAt = engine::Time::time();
    EXPECT_NEAR(shownAt - hiddenAt, 90, 0.1f) << "hidden for 90 s";
    EXPECT_TRUE(textObject->activeSelf());
    int runs = 0;
    float lastRunEnd = shownAt;
    // Three runs take about 30 s; the limit of 40 s ends the loop if the ticker never hides.
    while (tip->visible && engine::Time::time() < shownAt + 40) {
        const int before = tip->messageShowedCount;
        world.Frame(kFrame);
        // A run's end shows as a change of the counter or as the ticker hiding. Joined by "or",
        // both signs in the same frame still count as one run.
        if (tip->messageShowedCount != before || !tip->visible) {
            ++runs;
            EXPECT_NEAR(engine::Time::time() - lastRunEnd, 10, 0.1f) << "run " << runs << " lasts 1 / speed";
            lastRunEnd = engine::Time::time();
        }
    }
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(tip->visible) << "hidden again after three runs";
    EXPECT_FALSE(bar->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Screens, Ticker, ::testing::Values(Screen{1280, 720}, Screen{2560, 720}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // "By" stands in for the " x " of the printed form, since spaces are
                             // not allowed in a test's name.
                             return std::to_string(info.param.width) + "By" +
                                    std::to_string(info.param.height);
                         });

} // namespace
