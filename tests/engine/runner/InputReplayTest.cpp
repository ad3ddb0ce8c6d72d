// A world's input recorded by InputRecorder, written, read back and fed to another world by InputPlayer gives
// that world the same input frame by frame, at the same frame times.

#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/runner/InputPlayer.h"
#include "engine/runner/InputRecorder.h"
#include "engine/runner/ReplayFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace engine;

namespace {

// What game code can read of the input in a frame, and the frame's length.
nlohmann::json Seen(World& world) {
    // The result is compared whole, so a difference in any one value fails the frame. Key and
    // button edges are kept beside the held state, because a press replayed a frame late could
    // otherwise go unnoticed once both are held.
    const InputState& in = world.input();
    nlohmann::json touches = nlohmann::json::array();
    for (const Touch& t : in.touches()) {
        touches.push_back(
            {t.fingerId, t.position.x, t.position.y, t.deltaPosition.x, static_cast<int>(t.phase)});
    }
    nlohmann::json analog = nlohmann::json::object();
    // Takes every source the world knows, not just the recorded ones, so a leftover source in the
    // playing world shows up as a difference.
    for (const auto& [source, value] : in.analogSources()) {
        analog[source] = value;
    }
    return {{"dt", world.time().unscaledDeltaTime},
            {"w", {in.GetKey("w"), in.GetKeyDown("w"), in.GetKeyUp("w")}},
            {"5", {in.GetKey("5"), in.GetKeyDown("5")}},
            {"button", {in.GetMouseButton(0), in.GetMouseButtonDown(0), in.GetMouseButtonUp(0)}},
            {"mouse", {in.mousePosition().x, in.mousePosition().y, in.mouseDelta().x}},
            {"scroll", in.mouseScroll()},
            {"touches", touches},
            {"analog", analog},
            {"tilt", {in.acceleration().x, in.acceleration().y, in.acceleration().z}},
            {"screen", {Screen::width(), Screen::height()}}};
}

// Frames of a flight's input, each applied to the world before its frame runs, with an uneven frame time.
void Act(World& world, int frame) {
    InputState& in = world.input();
    switch (frame) {
    case 1:
        in.QueueKey("w", true);
        in.QueueMouseMove({100.25f, 40});
        in.QueueMouseMove({120.5f, 44});
        break;
    case 2:
        in.SetAnalog("gamepad leftx", 0.3f);
        in.SetAcceleration({0.1f, -0.7f, -0.6f});
        in.QueueTouch(0, {50, 60}, TouchPhase::Began);
        break;
    case 3:
        in.QueueTouch(0, {58.5f, 61}, TouchPhase::Moved);
        in.QueueMouseButton(0, true);
        in.QueueScroll(1);
        in.QueueScroll(0.5f);
        break;
    case 4:
        // The key is down since frame 1, so it goes up and down again within one frame and ends
        // held. The order matters: swapped, the frame would end with the key released.
        in.QueueKey("w", false);
        in.QueueKey("w", true);
        in.QueueMouseButton(0, false);
        in.QueueTouch(0, {58.5f, 61}, TouchPhase::Ended);
        Screen::SetSize(800, 480);
        break;
    case 6:
        in.SetAnalog("gamepad leftx", 0);
        in.QueueKey("w", false);
        break;
    // Frames 5, 7 and 8 queue nothing. What was held or set before must carry through them: "w" is
    // still down in frame 5.
    default:
        break;
    }
}

float FrameTime(int frame) {
    // Frames 1, 2 and 4 last 1/30 s, frame 3 lasts 0.05 s and those from 5 on 1/60 s.
    return frame == 3 ? 0.05f : frame >= 5 ? 1.0f / 60 : 1.0f / 30;
}

constexpr int kFrames = 8;

TEST(InputReplay, APlayedRecordingGivesTheSameInputFrameByFrameAtTheSameFrameTimes) {
    Screen::SetSize(1280, 720);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("rotor_replay_" + std::to_string(getpid()) + ".jsonl");
    std::vector<nlohmann::json> recorded;
    {
        World world;
        // Pressed before the recorder starts and never released, so no recorded event tells of it.
        // The playing world can learn of it only from the keys in the header.
        world.input().QueueKey("5", true);
        world.Frame(1.0f / 30);
        InputRecorder recorder;
        recorder.Start(world);
        for (int frame = 1; frame <= kFrames; ++frame) {
            Act(world, frame);
            world.Frame(FrameTime(frame));
            recorded.push_back(Seen(world));
        }
        recorder.Stop();
        std::string error;
        ASSERT_TRUE(WriteReplay(file, recorder.header(), recorder.lines(), recorder.length(), error))
            << error;
        EXPECT_EQ(recorder.header().keys, std::vector<std::string>{"5"}) << "held when the recording started";
    }
    // The screen size is shared by both worlds and frame 4 left it at 800 by 480. Set back here,
    // it can match the recording only if the playback makes the change itself.
    Screen::SetSize(1280, 720);
    ReplayFile replay;
    std::string error;
    ASSERT_TRUE(ReadReplay(file, replay, error)) << error;
    std::filesystem::remove(file);
    World world;
    // A source the recording never had. The first frame's comparison fails unless the playback
    // takes it away.
    world.input().SetAnalog("gamepad rightx", 0.9f);
    InputPlayer player;
    bool started = false;
    player.Start(
        world, replay, 0, [&] { started = true; }, true);
    for (int frame = 1; frame <= kFrames; ++frame) {
        // The loop's own frame time is not the recorded one.
        world.Frame(0.25f);
        EXPECT_EQ(Seen(world), recorded[static_cast<size_t>(frame - 1)]) << "frame " << frame;
    }
    EXPECT_TRUE(started);
    // One frame past the recording: the player finishes here, and this frame already has the
    // loop's own length.
    world.Frame(0.25f);
    EXPECT_EQ(player.state(), InputPlayer::State::finished);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.25f) << "the loop has its frames back";
    Screen::SetSize(1280, 720);
}

TEST(InputReplay, APressOfThePlayersStopsThePlaybackAndOtherInputIsDropped) {
    World world;
    ReplayFile replay;
    replay.header.random = {1, 2, 3, 4};
    std::string error;
    // At 0.02 s a frame the quit at 10 s is hundreds of frames away, so the stop seen below can't
    // be the script's own end.
    ASSERT_TRUE(
        ParseScript("{\"at\":0,\"frame\":0.02}\n{\"at\":10,\"quit\":true}\n", "replay", replay.input, error));
    InputPlayer player;
    player.Start(world, replay, 0, nullptr, true);
    world.input().QueueMouseMove({300, 300});
    // A release, unlike a press, doesn't stop the playback.
    world.input().QueueKey("w", false);
    world.Frame(0.25f);
    EXPECT_EQ(player.state(), InputPlayer::State::playing);
    EXPECT_EQ(world.input().mousePosition(), Vec2{}) << "the player's mouse is not the replay's";
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.02f);
    // The press takes effect in the very next frame, which already runs at the loop's 0.25 s
    // instead of the replay's 0.02 s.
    world.input().QueueKey("escape", true);
    world.Frame(0.25f);
    EXPECT_EQ(player.state(), InputPlayer::State::stopped);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.25f);
}

TEST(InputReplay, TheRandomGeneratorGoesOnFromTheRecordedStateWhenThePlaybackStarts) {
    World world;
    Random::Global().Seed(5);
    ReplayFile replay;
    // The state has to be copied before the next number is drawn, as drawing moves the generator
    // on. Seeding with 99 afterwards makes sure the recorded number can't come up merely by
    // carrying on.
    replay.header.random = Random::Global().State();
    const uint32_t recordedNext = Random::Global().NextUInt();
    Random::Global().Seed(99);
    std::string error;
    ASSERT_TRUE(ParseScript("{\"at\":1,\"quit\":true}\n", "replay", replay.input, error));
    InputPlayer player;
    uint32_t drawn = 0;
    // The callback draws the number itself, so the test also fixes an order: the recorded state
    // must be in place before the callback runs.
    player.Start(
        world, replay, 0.5, [&] { drawn = Random::Global().NextUInt(); }, true);
    // These two frames add up to the 0.5 s start time, yet the playback begins only with the
    // third.
    world.Frame(0.25f);
    world.Frame(0.25f);
    EXPECT_EQ(drawn, 0u) << "not started before its time";
    world.Frame(0.25f);
    EXPECT_EQ(drawn, recordedNext);
}

} // namespace
