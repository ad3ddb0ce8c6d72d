// The game's shipped sound clips as the mix hears them: loops that repeat without a click at the seam, and
// levels that sit together (the engine layers alike, the traffic under them, explosions and missiles well
// over them, the hangar music gentle, nothing clipped).

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Clip {
    std::vector<double> samples; // mono, -1 to 1
    double rmsDb = 0;            // RMS level, dBFS
    double peakDb = 0;           // largest sample, dBFS
};

Clip Load(const std::string& name) {
    Clip c;
    const auto clip =
        engine::AudioClip::Load(std::string(ROTOR_ASSETS_DIR) + "/Resources/Sounds/" + name + ".wav");
    if (!clip || clip->channels() != 1) {
        ADD_FAILURE() << name << " is not a mono clip";
        return c;
    }
    double sum = 0;
    double peak = 0;
    for (int16_t s : clip->samples()) {
        const double v = s / 32768.0;
        c.samples.push_back(v);
        sum += v * v;
        peak = std::max(peak, std::fabs(v));
    }
    c.rmsDb = 20 * std::log10(std::sqrt(sum / static_cast<double>(c.samples.size())));
    c.peakDb = 20 * std::log10(peak);
    return c;
}

// The 99th percentile of the clip's steps, a step being the difference between one sample and the next
// (order 1) or between one step and the next (order 2), with the seam left out.
double UsualStep(const std::vector<double>& x, int order) {
    std::vector<double> steps;
    for (size_t i = 2; i < x.size(); ++i) {
        steps.push_back(order == 1 ? std::fabs(x[i] - x[i - 1]) : std::fabs(x[i] - 2 * x[i - 1] + x[i - 2]));
    }
    std::sort(steps.begin(), steps.end());
    return steps[steps.size() * 99 / 100];
}

class LoopingClip : public ::testing::TestWithParam<const char*> {};

TEST_P(LoopingClip, RepeatsWithoutAJumpAtTheSeam) {
    const Clip c = Load(GetParam());
    const std::vector<double>& x = c.samples;
    ASSERT_GT(x.size(), 4u);
    const size_t n = x.size();
    // Played in a loop, the last samples run into the first: neither the step nor its change may stand out
    // from those inside the clip.
    const double step = std::fabs(x[0] - x[n - 1]);
    const double bend =
        std::max(std::fabs(x[0] - 2 * x[n - 1] + x[n - 2]), std::fabs(x[1] - 2 * x[0] + x[n - 1]));
    EXPECT_LE(step, UsualStep(x, 1));
    EXPECT_LE(bend, UsualStep(x, 2));
}

INSTANTIATE_TEST_SUITE_P(Shipped, LoopingClip,
                         ::testing::Values("EngineIdle", "EngineHard", "EngineHardG", "CityTraffic",
                                           "MenuMusic"),
                         [](const auto& info) { return std::string(info.param); });

TEST(SoundClips, LevelsSitTogetherInTheMixAndNothingClips) {
    const Clip idle = Load("EngineIdle");
    const Clip hard = Load("EngineHard");
    const Clip load = Load("EngineHardG");
    const Clip start = Load("EngineStart");
    const Clip traffic = Load("CityTraffic");
    const Clip music = Load("MenuMusic");
    const Clip explosion = Load("Explosion");
    const Clip missile = Load("Missil");
    // The three engine layers crossfade into one another, so none jumps out as the collective moves.
    const double engineLow = std::min({idle.rmsDb, hard.rmsDb, load.rmsDb});
    const double engineHigh = std::max({idle.rmsDb, hard.rmsDb, load.rmsDb});
    EXPECT_LE(engineHigh - engineLow, 1.0);
    // Around the engine: the start-up close to it, the traffic bed and the music clearly under it, the
    // one-shots over it.
    EXPECT_NEAR(start.rmsDb, engineLow, 4.0);
    EXPECT_LT(traffic.rmsDb, engineLow - 6);
    EXPECT_LT(music.rmsDb, engineLow - 6);
    EXPECT_GT(explosion.rmsDb, engineHigh);
    EXPECT_GT(missile.rmsDb, engineHigh);
    for (const Clip* c : {&idle, &hard, &load, &start, &traffic, &music, &explosion, &missile}) {
        EXPECT_LT(c->peakDb, -0.5) << "a clip reaches full scale";
        EXPECT_GT(c->rmsDb, -30) << "a clip is too quiet to be heard in the mix";
    }
}

} // namespace
