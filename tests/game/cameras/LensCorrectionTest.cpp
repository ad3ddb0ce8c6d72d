// Lens-flare dimming with distance and zoom, and the flare swap of the aircraft's lights.

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "game/cameras/CameraForLens.h"
#include "game/cameras/ChangeCameraController.h"
#include "game/cameras/CorrectLens.h"
#include "game/cameras/CorrectLensOnAircraft.h"
#include "game/support/ParamNames.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Places a camera at a chosen zoom and distance from a light, then reads how bright the flare is
// and which flare asset it shows. The light carries the brightness component, and its child
// carries the flare with the component that swaps assets. The brightness table calls the
// correction directly, while the swap test goes through the switcher's setCamera() and expects
// both results on the flare.
class Lens : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Object* view = world.CreateObject("FlareCamera");
        camera = view->AddComponent<engine::Camera>();
        view->AddComponent<game::CameraForLens>();
        engine::Object* light = world.CreateObject("Light");
        lens = light->AddComponent<game::CorrectLens>();
        engine::Object* flareObject = world.CreateObject("Flare", &light->transform());
        flare = flareObject->AddComponent<engine::LensFlare>();
        onAircraft = flareObject->AddComponent<game::CorrectLensOnAircraft>();
        // The two assets are built alike, so the tests tell them apart by pointer and not by
        // content.
        onAircraft->flareBig = big;
        onAircraft->flareSmall = small;
        onAircraft->changeFlare = true;
        // One frame lets the components start before a test calls them directly.
        world.Frame(1.0f / 30);
    }

    // The flare camera at fieldOfView, distance metres from the light.
    void View(float fieldOfView, float distance) {
        camera->fieldOfView = fieldOfView;
        // The light is never moved from where it was created, so the camera's z alone sets the
        // distance.
        camera->transform().SetPosition({0, 0, -distance});
    }

    engine::World world;
    engine::Camera* camera = nullptr;
    game::CorrectLens* lens = nullptr;
    engine::LensFlare* flare = nullptr;
    game::CorrectLensOnAircraft* onAircraft = nullptr;
    std::shared_ptr<engine::Flare> big = std::make_shared<engine::Flare>();
    std::shared_ptr<engine::Flare> small = std::make_shared<engine::Flare>();
};

struct BrightnessCase {
    float fieldOfView; // degrees
    float distance;    // m
    float brightness;
};

class LensBrightness : public Lens, public ::testing::WithParamInterface<BrightnessCase> {};

TEST_P(LensBrightness, FallsWithDistanceAndZoomWithinItsLimits) {
    View(GetParam().fieldOfView, GetParam().distance);
    lens->correctLens();
    EXPECT_FLOAT_EQ(lens->flareBrightness, GetParam().brightness);
}

// At 60 degrees the rows follow 18 / distance: 36 m gives 0.5, 360 m would give 0.05 but is held
// at 0.1, and 10 m would give 1.8 but is held at 1. At 18 m a 30 degree view still has full
// brightness and 7.5 degrees halves it.
INSTANTIATE_TEST_SUITE_P(Table, LensBrightness,
                         ::testing::Values(BrightnessCase{60, 36, 0.5f}, BrightnessCase{60, 360, 0.1f},
                                           BrightnessCase{60, 10, 1}, BrightnessCase{30, 18, 1},
                                           BrightnessCase{7.5f, 18, 0.5f}),
                         [](const ::testing::TestParamInfo<BrightnessCase>& info) {
                             const auto& p = info.param;
                             return "FieldOfView" + gametest::Number(p.fieldOfView) + "At" +
                                    gametest::Number(p.distance) + "mBrightness" +
                                    gametest::Number(p.brightness);
                         });

TEST_F(Lens, AChangeOfViewRemovesTheFlareAwayFromSixtyAndBringsTheBigOneBackWithin100) {
    auto* switcher = world.CreateObject("CameraGamePlay")->AddComponent<game::ChangeCameraController>();
    // 50 m is within the big flare's range, so only the zoom can remove it here.
    View(30, 50);
    switcher->setCamera();
    EXPECT_EQ(flare->flare, nullptr);
    View(60, 50);
    switcher->setCamera();
    EXPECT_EQ(flare->flare, big);
    EXPECT_FLOAT_EQ(flare->brightness, 18.0f / 50);
    View(60, 150);
    switcher->setCamera();
    EXPECT_EQ(flare->flare, small);
}

} // namespace
