#pragma once
// An authoring helper: draws a point path's loop as developer debug lines (seen only with the developer
// overlay on), from each child "<pathName>-w-<i>" to the next and, with loop, from the last back to the
// first.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/MathUtil.h"

#include <string>
#include <vector>

namespace game {

class DrawPath : public engine::Behaviour {
    ROTOR_COMPONENT(DrawPath, engine::Behaviour)
public:
    std::string pathName;                          // the points' name before "-w-"
    bool loop = true;                              // also join the last point to the first
    engine::Color color = engine::Color::White();  // line colour
    bool showPath = false;                         // draw at all
    std::vector<engine::Ref<engine::Object>> path; // the points by index; empty where a name is missing
    int lastCount = 0;                             // child count when path was last filled
    int steps = 5;                                 // kept for the authoring tool; not used in drawing

    // Refills path when the child count changed, then draws the lines for this frame.
    void Draw();

    void Update();
};

} // namespace game
