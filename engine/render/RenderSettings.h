#pragma once
// Scene-wide drawing settings (fog, ambient light) and the graphics quality presets. Both are static, as game
// code reads and writes them from anywhere; every camera picks up the fog in force when it is drawn, so a
// camera's before-render hook can switch fog for that camera alone.

#include "engine/math/MathUtil.h"

#include <string>
#include <vector>

namespace engine {

class RenderSettings {
public:
    static bool fog;               // distance fog on or off
    static float fogStartDistance; // view depth where linear fog begins, metres
    static float fogEndDistance;   // view depth where fog is complete, metres
    static Color fogColor;         // fog colour
    static Color ambientLight; // light reaching every lit surface from all around, when the scene has no Sky
    static float shadowDistance; // real-time shadows are drawn this far from the camera, metres

    // Back to the defaults (tests and new games).
    static void Reset();
};

// The fraction of the screen's width and height the cameras draw at, and why it was chosen.
struct RenderScaleChoice {
    float scale = 1;                // 0.25 to 1; the picture is stretched to the screen, the UI drawn sharp
    std::string reason = "default"; // "software renderer", "phone", "GPU", "command line" or "default"
};

// The lowest render scale (a quarter of the width and height).
inline constexpr float kMinRenderScale = 0.25f;
// Render scales chosen for a software rasteriser and for a phone's GPU.
inline constexpr float kSoftwareRenderScale = 0.5f;
inline constexpr float kPhoneRenderScale = 0.75f;

// One graphics quality preset.
struct QualityLevel {
    std::string name;         // as game code compares it ("MobileHigh", "Desktop")
    int antiAliasing = 0;     // multisample count: 0 (off), 2, 4 or 8
    float shadowDistance = 0; // metres
    bool shadows = false;     // real-time shadows from a shadow-casting sun
};

class QualitySettings {
public:
    // The presets, index = level. By default seven: 0 "Fastest", 1 "Fast", 2 "Simple", 3 "Good", 4
    // "MobileHigh", 5 "Desktop" and 6 "Automatic", the marker that asks the game to choose a level.
    static const std::vector<QualityLevel>& levels();
    // Replaces the presets (project data); an empty list is refused with an error line.
    static void SetLevels(std::vector<QualityLevel> levels);
    // Names of the presets, index = level.
    static std::vector<std::string> names();

    // Current level; starts at the last preset (the automatic marker by default).
    static int GetQualityLevel();
    // Switches level and takes over its anti-aliasing and shadow distance; out-of-range levels are refused
    // with an error line. applyExpensiveChanges is accepted for game code and has nothing expensive to do
    // here.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    // Name of the current level.
    static const std::string& currentName();

    // Multisample count of the current level, 0, 2, 4 or 8 (other values are rounded down to one of these).
    static int antiAliasing();
    // Overrides the multisample count of the current level.
    static void SetAntiAliasing(int samples);
    // Whether the current level draws real-time shadows (by default "MobileHigh" and "Desktop" do).
    static bool shadows();

    // Fraction of the screen's width and height the cameras draw at, 0.25 to 1 (1 until set).
    static float renderScale();
    // The render scale in force and why it was chosen.
    static const RenderScaleChoice& renderScaleChoice();
    // Sets the render scale, clamped to kMinRenderScale..1.
    static void SetRenderScale(const RenderScaleChoice& choice);
    // The render scale for a device by its GL renderer string: software rasterisers (llvmpipe, softpipe,
    // SwiftShader) kSoftwareRenderScale, phones kPhoneRenderScale, other GPUs 1.
    static RenderScaleChoice AutomaticRenderScale(const std::string& renderer, bool phone);

    // Back to the default presets, level and render scale (tests).
    static void Reset();
};

} // namespace engine
