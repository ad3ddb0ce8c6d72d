// Scene and template files (one format): built in a world of their own over the game's real templates, run
// for two frames, then dumped as the runner dumps them.

#include "FuzzSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/data/Settings.h"
#include "engine/runner/Dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietLog();
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::Settings::SetDataDir((fuzz::ScratchDir() / "data").string());
        return true;
    }();
    (void)ready;
    {
        engine::World world;
        engine::SceneBuilder builder(world, world.activeScene());
        if (builder.ReadText(fuzz::Text(data, size), "Fuzz.json")) {
            builder.Finish();
            world.Frame(0);
            world.Frame(1.0f / 30);
            engine::json::SafeDump(engine::DumpWorld(world));
        }
    }
    engine::Resources::UnloadUnusedAssets();
    return 0;
}
