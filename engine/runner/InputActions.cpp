#include "engine/runner/InputActions.h"

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

namespace engine {

namespace {

TouchPhase PhaseOf(const std::string& phase) {
    if (phase == "began") {
        return TouchPhase::Began;
    }
    if (phase == "moved") {
        return TouchPhase::Moved;
    }
    if (phase == "stationary") {
        return TouchPhase::Stationary;
    }
    if (phase == "ended") {
        return TouchPhase::Ended;
    }
    return TouchPhase::Canceled;
}

} // namespace

bool ApplyInputAction(World& world, const ScriptAction& a) {
    const nlohmann::json& j = a.action;
    InputState& input = world.input();
    if (a.kind == "key") {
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
