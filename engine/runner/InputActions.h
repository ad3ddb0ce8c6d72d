#pragma once
// The input actions of a script (key, mouse, button, scroll, touch, tilt, analog, screen, mobile) handed to a
// world, shared by the headless runner and replays.

#include "engine/runner/Script.h"

namespace engine {

class World;

// Applies an input action to the world's input, screen or platform; false, doing nothing, for any other kind.
// The action must have passed ParseScript's checks.
bool ApplyInputAction(World& world, const ScriptAction& action);

} // namespace engine
