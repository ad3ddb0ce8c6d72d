/*
 * Hands one parsed script action to the world: its kind picks the branch, and the JSON fields that
 * branch reads become calls on the input state, the screen or the platform. The action must be
 * checked beforehand, since the fields are read without tests. Kinds such as "quit" and "frame"
 * return false, which leaves them to the caller.
 */
#include "engine/runner/InputActions.h"

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

#include <iterator>

namespace engine {

namespace {

// A phase name the script reader accepted; anything else reads as cancelled.
TouchPhase PhaseOf(const std::string& phase) {
    // The index is cast to the enum, so kTouchPhaseNames must list the names in the order of
    // TouchPhase; the recorder indexes the same table by phase.
    for (size_t i = 0; i < std::size(kTouchPhaseNames); ++i) {
        if (phase == kTouchPhaseNames[i]) {
            return static_cast<TouchPhase>(i);
        }
    }
    return TouchPhase::Canceled;
}

} // namespace

bool ApplyInputAction(World& world, const ScriptAction& a) {
    const nlohmann::json& j = a.action;
    InputState& input = world.input();
    if (a.kind == "key") {
        // A state other than "down" counts as a release.
        input.QueueKey(j["key"].get<std::string>(), j["state"] == "down");
    } else if (a.kind == "mouse") {
        input.QueueMouseMove({j["mouse"][0].get<float>(), j["mouse"][1].get<float>()});
    } else if (a.kind == "button") {
        input.QueueMouseButton(j["button"].get<int>(), j["state"] == "down");
    } else if (a.kind == "scroll") {
        input.QueueScroll(j["scroll"].get<float>());
    } else if (a.kind == "touch") {
        input.QueueTouch(j["touch"].get<int>(),
                         {j["position"][0].get<float>(), j["position"][1].get<float>()},
                         PhaseOf(j["phase"].get<std::string>()));
    } else if (a.kind == "tilt") {
        input.SetAcceleration(
            {j["tilt"][0].get<float>(), j["tilt"][1].get<float>(), j["tilt"][2].get<float>()});
    } else if (a.kind == "analog") {
        input.SetAnalog(j["analog"].get<std::string>(), j["value"].get<float>());
    } else if (a.kind == "screen") {
        Screen::SetSize(j["screen"][0].get<int>(), j["screen"][1].get<int>());
    } else if (a.kind == "mobile") {
        bool mobile = j["mobile"].get<bool>();
        Application::SetPlatform(mobile ? RuntimePlatform::Android : RuntimePlatform::Headless);
        input.SetTouchSupported(mobile);
    } else {
        return false;
    }
    return true;
}

} // namespace engine
