#pragma once
// The engine's clock for the current frame.

namespace engine {

struct TimeState {
    float deltaTime = 0; // scaled seconds since the last frame (the step length inside a physics step)
    float unscaledDeltaTime = 0;  // unscaled seconds since the last frame
    float fixedDeltaTime = 0.02f; // physics step length, seconds
    float maximumDeltaTime =
        1.0f / 3;            // at most this much scaled time is caught up by physics steps in one frame, s
    float timeScale = 1;     // game time per unscaled time; 0 pauses steps, scaled waits and deferred calls
    double time = 0;         // scaled seconds since start (the step's time inside a physics step)
    double unscaledTime = 0; // unscaled seconds since start
    double fixedTime = 0;    // scaled seconds of physics simulated so far
    double realtimeSinceStartup = 0; // wall-clock seconds as the frame loop counts them (unscaled)
    int frameCount = 0;              // frames completed since start
    int targetFrameRate = -1;        // frames per second the presenter aims for; -1 for the platform default
    bool inFixedTimeStep = false;    // true while physics-step updates run
};

// Static access to the current world's clock, for game code.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

} // namespace engine
