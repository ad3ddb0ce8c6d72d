/*
 * Scene drawing settings live in plain static fields, while the quality presets, current level,
 * sample count and render scale share one function-local object built on first use. Choosing a
 * level copies its sample count into that object and its shadow distance into the scene settings,
 * so either can be overridden afterwards without altering the preset. The level index is kept
 * inside the preset list, which is never empty, so lookups by current level need no check.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {
namespace {

std::vector<QualityLevel> DefaultLevels() {
    return {{"Fastest", 0, 15, false},   {"Fast", 0, 20, false},       {"Simple", 0, 40, false},
            {"Good", 2, 70, false},      {"MobileHigh", 2, 100, true}, {"Desktop", 4, 150, true},
            {"Automatic", 0, 150, false}};
}

struct Quality {
    std::vector<QualityLevel> levels = DefaultLevels();
    // With the seven default presets this is index 6. The preset's own values are not applied
    // here; that happens in SetQualityLevel.
    int level = static_cast<int>(DefaultLevels().size()) - 1;
    int antiAliasing = 0;
    RenderScaleChoice renderScale;
};

Quality& Q() {
    static Quality q;
    return q;
}

// Rounds down to a supported count: 6 becomes 4, 3 becomes 2, 16 becomes 8, and 1 or a negative
// number becomes 0.
int RoundSamples(int samples) {
    if (samples >= 8) {
        return 8;
    }
    if (samples >= 4) {
        return 4;
    }
    return samples >= 2 ? 2 : 0;
}

} // namespace

bool RenderSettings::fog = false;
float RenderSettings::fogStartDistance = 0;
float RenderSettings::fogEndDistance = 300;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1};
Color RenderSettings::ambientLight{0.2f, 0.2f, 0.2f, 1};
float RenderSettings::shadowDistance = 150;

void RenderSettings::Reset() {
    fog = false;
    fogStartDistance = 0;
    fogEndDistance = 300;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    ambientLight = {0.2f, 0.2f, 0.2f, 1};
    shadowDistance = 150;
}

const std::vector<QualityLevel>& QualitySettings::levels() {
    return Q().levels;
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    if (levels.empty()) {
        Log::Error("render: an empty list of quality levels was refused");
        return;
    }
    Quality& q = Q();
    q.levels = std::move(levels);
    // A shorter list pulls the level back to its last entry: level 6 with three new presets
    // becomes 2. The sample count and shadow distance in force stay as they were until a level is
    // set again.
    q.level = ClampInt(q.level, 0, static_cast<int>(q.levels.size()) - 1);
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const QualityLevel& l : Q().levels) {
        out.push_back(l.name);
    }
    return out;
}

int QualitySettings::GetQualityLevel() {
    return Q().level;
}

void QualitySettings::SetQualityLevel(int level, bool) {
    Quality& q = Q();
    if (level < 0 || level >= static_cast<int>(q.levels.size())) {
        Log::Error("render: quality level " + std::to_string(level) + " does not exist (0 to " +
                   std::to_string(q.levels.size() - 1) + ")");
        return;
    }
    q.level = level;
    q.antiAliasing = RoundSamples(q.levels[static_cast<size_t>(level)].antiAliasing);
    RenderSettings::shadowDistance = q.levels[static_cast<size_t>(level)].shadowDistance;
}

const std::string& QualitySettings::currentName() {
    return Q().levels[static_cast<size_t>(Q().level)].name;
}

bool QualitySettings::shadows() {
    return Q().levels[static_cast<size_t>(Q().level)].shadows;
}

int QualitySettings::antiAliasing() {
    return Q().antiAliasing;
}

void QualitySettings::SetAntiAliasing(int samples) {
    Q().antiAliasing = RoundSamples(samples);
}

float QualitySettings::renderScale() {
    return Q().renderScale.scale;
}

const RenderScaleChoice& QualitySettings::renderScaleChoice() {
    return Q().renderScale;
}

void QualitySettings::SetRenderScale(const RenderScaleChoice& choice) {
    Q().renderScale = choice;
    // NaN and infinity are caught before clamping and become full scale; finite values are
    // clamped, so 0.1 becomes 0.25. The given reason is kept even when the scale is altered.
    Q().renderScale.scale = std::isfinite(choice.scale) ? Clamp(choice.scale, kMinRenderScale, 1.0f) : 1.0f;
}

RenderScaleChoice QualitySettings::AutomaticRenderScale(const std::string& renderer, bool phone) {
    // Software renderers are looked for before the phone flag counts, so a phone running
    // SwiftShader gets 0.5, not 0.75. The search is case-sensitive and matches anywhere in the
    // string.
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (renderer.find(software) != std::string::npos) {
            return {kSoftwareRenderScale, "software renderer"};
        }
    }
    return phone ? RenderScaleChoice{kPhoneRenderScale, "phone"} : RenderScaleChoice{1, "GPU"};
}

// RenderSettings is left alone, so a shadow distance taken from an earlier level stays until
// RenderSettings::Reset or another level change.
void QualitySettings::Reset() {
    Q() = Quality();
}

} // namespace engine
