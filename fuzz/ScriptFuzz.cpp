// Runner scripts: parsed, then every action applied to a small world as the runner applies it (screenshots
// aside: they draw with the GPU and write files).

#include "FuzzSupport.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/runner/HeadlessRunner.h"
#include "engine/runner/Script.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietLog();
        return true;
    }();
    (void)ready;
    engine::Script script;
    std::string error;
    if (!engine::ParseScript(std::string(fuzz::Text(data, size)), "fuzz.jsonl", script, error)) {
        return 0;
    }
    engine::World world;
    engine::Object* crate = world.CreateObject("Crate");
    crate->AddComponent<engine::Rigidbody>();
    crate->AddComponent<engine::BoxCollider>();
    world.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    engine::HeadlessRunner runner(engine::RunnerOptions{});
    std::ostringstream out;
    for (const engine::ScriptAction& action : script.actions) {
        if (action.kind != "screenshot") {
            runner.Apply(world, action, out);
        }
    }
    world.Frame(1.0f / 30);
    return 0;
}
