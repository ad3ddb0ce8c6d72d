#pragma once
// Small component types used by the core runtime tests: they record what the engine calls on them.

#include "engine/core/World.h"

#include <string>
#include <vector>

namespace coretest {

// Every call the engine makes, in order, as "name:hook".
std::vector<std::string>& Calls();

class Recorder : public engine::Behaviour {
    ROTOR_COMPONENT(Recorder, engine::Behaviour)
public:
    std::string label = "r";           // written into every recorded call
    int counter = 0;                   // incremented by Bump
    float lastValue = 0;               // last argument of SetValue
    engine::Ref<engine::Object> buddy; // a reference that copies re-point
    engine::Ref<Recorder> peer;        // a component reference that copies re-point

    void Awake() { Calls().push_back(label + ":Awake"); }
    void OnEnable() { Calls().push_back(label + ":OnEnable"); }
    void Start() { Calls().push_back(label + ":Start"); }
    void Update() { Calls().push_back(label + ":Update"); }
    void FixedUpdate() { Calls().push_back(label + ":FixedUpdate"); }
    void LateUpdate() { Calls().push_back(label + ":LateUpdate"); }
    void OnDisable() { Calls().push_back(label + ":OnDisable"); }
    void OnDestroy() { Calls().push_back(label + ":OnDestroy"); }

    void Bump() { ++counter; }
    void SetValue(float v) { lastValue = v; }
    int Twice(int v) { return v * 2; }
};

// Counts frames and steps without recording, for the benchmarks and time tests.
class Ticker : public engine::Behaviour {
    ROTOR_COMPONENT(Ticker, engine::Behaviour)
public:
    int updates = 0;      // Update calls so far
    int fixedUpdates = 0; // FixedUpdate calls so far
    void Update() { ++updates; }
    void FixedUpdate() { ++fixedUpdates; }
    void Bump() { ++updates; }
};

// An abstract base: declared, but data files cannot create it.
class Shape : public engine::Behaviour {
    ROTOR_COMPONENT(Shape, engine::Behaviour)
public:
    virtual float Area() const = 0; // m^2
};

} // namespace coretest
