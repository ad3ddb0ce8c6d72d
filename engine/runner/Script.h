#pragma once
// The headless runner's script: one JSON object per line, each with "at" (seconds of unscaled time since
// start) and one action. See the README for the actions.

#include "engine/math/Vector.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

// Touch phases as scripts and recordings name them, in the order of TouchPhase (engine/core/Input.h).
inline constexpr const char* kTouchPhaseNames[] = {"began", "moved", "stationary", "ended", "cancelled"};

struct ScriptAction {
    int line = 0;     // 1-based line in the script file
    double at = 0;    // unscaled seconds since start
    std::string kind; // "key", "mouse", "button", "scroll", "touch", "tilt", "analog", "screen", "mobile",
                      // "frame", "call", "set", "dump", "screenshot", "measure", "quit"
    nlohmann::json action; // the whole line, for the action's own members
};

struct Script {
    std::vector<ScriptAction> actions; // in time order; lines with equal times keep their file order
};

// Parses a script; on the first bad line fills error with "FILE:LINE: what is wrong" and returns false.
bool ParseScript(const std::string& text, const std::string& fileName, Script& out, std::string& error);

} // namespace engine
