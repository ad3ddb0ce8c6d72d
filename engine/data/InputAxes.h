#pragma once
// Named input axes from assets/Settings/InputAxes.json into the world's input:
//
//   {"axes": [
//     {"name": "Horizontal", "positive": ["d", "right"], "negative": ["a", "left"],
//      "sensitivity": 3, "gravity": 3, "dead": 0.001, "snap": true, "invert": false},
//     {"name": "Mouse X", "analog": "mouse x", "sensitivity": 0.1}
//   ]}
//
// Keys left out keep AxisBinding's defaults (engine/core/Input.h has their meaning and units).

#include <string>

namespace engine {

class World;

// Sets every axis of the file on the world's input; returns how many were set. Bad entries are error lines
// naming the file and the axis, and are skipped.
int LoadInputAxes(World& world, const std::string& file);
// The same for the game's own file, assets/Settings/InputAxes.json; the runner and the game call it when the
// world boots.
int LoadInputAxes(World& world);

} // namespace engine
