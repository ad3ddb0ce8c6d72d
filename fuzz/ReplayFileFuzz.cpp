// Replay files: parsed, their settings taken into the isolated store and given back, then played into a small
// world for as many frames as the replay asks for (up to a limit).

#include "FuzzSupport.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/runner/InputPlayer.h"
#include "engine/runner/ReplayFile.h"

namespace {

// Frames played at most per input: a replay may last days.
constexpr int kMaxFrames = 200;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietLog();
        engine::Settings::SetDataDir((fuzz::ScratchDir() / "data").string());
        return true;
    }();
    (void)ready;
    engine::ReplayFile replay;
    std::string error;
    if (!engine::ParseReplay(std::string(fuzz::Text(data, size)), "fuzz.jsonl", replay, error)) {
        return 0;
    }
    if (engine::Settings::BeginIsolated(replay.header.settings, error)) {
        engine::Settings::EndIsolated();
    }
    engine::World world;
    world.CreateObject("Main Camera");
    engine::InputPlayer player;
    player.Start(world, std::move(replay), 0, nullptr, true);
    // The first frame starts the playback.
    world.Frame(1.0f / 30);
    for (int frame = 1; frame < kMaxFrames && player.state() == engine::InputPlayer::State::playing;
         ++frame) {
        world.Frame(1.0f / 30);
    }
    return 0;
}
