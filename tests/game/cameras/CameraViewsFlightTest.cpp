// End to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/cycle_cameras.jsonl` runs it: Fly Now, then the key "c" seven times.

#include "engine/math/Quat.h"
#include "game/support/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

engine::Vec3 Vec(const nlohmann::json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

TEST(CameraViewsFlight,
     TheFlightStartsBehindTheHelicopterSevenPressesOfCReturnToTheOrbitViewAndTheButtonStepsOn) {
    const gametest::ScriptRun run = gametest::RunScript("cycle_cameras.jsonl");
    EXPECT_EQ(run.exitCode, 0);
    // After Fly Now: the gameplay camera behind the helicopter (against its heading) and above it.
    const nlohmann::json& heli = run.Dump("Helicopter", 3);
    const nlohmann::json& camera = run.Dump("CameraGamePlay", 3);
    ASSERT_EQ(heli["tag"], "Helicopter");
    engine::Vec3 offset = Vec(camera["position"]) - Vec(heli["position"]);
    engine::Vec3 forward = engine::Quat::Euler(Vec(heli["rotation"])) * engine::Vec3::Forward();
    EXPECT_LT(engine::Vec3::Dot(offset, forward), -5) << "behind";
    EXPECT_GT(offset.y, 1) << "above";

    // Rig 0, then one step per press through the seven views and back to 0.
    for (int press = 0; press <= 7; ++press) {
        EXPECT_EQ(run.Dump("ChangeCameraController", 3 + 0.4 * press)["fields"]["CurrentCameraIndex"],
                  press % 7)
            << "after " << press << " presses";
    }
    const nlohmann::json& orbit = run.Dump("OrbitCam", 5.8);
    EXPECT_EQ(orbit["fields"]["cameraIndex"], 0);
    EXPECT_TRUE(orbit["fields"]["CameraActive"].get<bool>()) << "the orbit view again";
    EXPECT_EQ(run.Dump("ChangeCameraController", 6.3)["fields"]["CurrentCameraIndex"], 1)
        << "the HUD's camera button";
}

} // namespace
