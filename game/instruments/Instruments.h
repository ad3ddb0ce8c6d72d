#pragma once
// What the flight instruments share: finding the aircraft they show, and writing numbers into labels.

#include "engine/core/Object.h"

#include <string>

namespace game {

class Aircraft;

// True when aircraft is set. Otherwise looks up the first Aircraft of the scene into it and returns false: an
// instrument that had to look does nothing else in that update.
bool HasAircraft(engine::Ref<Aircraft>& aircraft, engine::World& world);
// The integer part of a value (fraction dropped, towards zero) as plain decimal digits.
std::string IntegerText(float value);
// Writes text into the object's UI label or world text, whichever it has.
void SetLabelText(const engine::Ref<engine::Object>& label, const std::string& text);

} // namespace game
