#include "game/flight/floatingscript.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {

constexpr float kWait = 0.5f;  // s between tween starts
constexpr float kTravel = 1;   // m of each tween's target below or above the start
constexpr float kDuration = 1; // s of each tween

} // namespace

ROTOR_REFLECT(floatingscript) {}

void floatingscript::Start() {
    StartCoroutine(floating());
}

engine::Routine floatingscript::floating() {
    const engine::TweenOptions options{
        .duration = kDuration, .ease = engine::Ease::Linear, .axes = engine::kTweenY};
    for (;;) {
        co_await engine::WaitForSeconds{kWait};
        engine::Tween::MoveTo(gameObject(), {0, transform().position().y - kTravel, 0}, options);
        co_await engine::WaitForSeconds{kWait};
        engine::Tween::MoveTo(gameObject(), {0, transform().position().y + kTravel, 0}, options);
    }
}

} // namespace game
