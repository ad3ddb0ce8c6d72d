/*
 * Blinks a light through a chain of one-shot timers: Start picks a random first state and
 * schedules the first flip, and each flip schedules the next. The chain goes on even when the
 * object has no renderer to flip.
 */
#include "game/instruments/EnableRandom.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiWidget.h"

namespace game {

ROTOR_REFLECT(EnableRandom) {
    ROTOR_FIELD(time, "the shortest wait between two flips, s");
    ROTOR_FIELD(randomTime, "the random part of the wait, s");
    ROTOR_METHOD(AlternarLuz);
}

engine::Behaviour* EnableRandom::Light() const {
    if (auto* mesh = GetComponent<engine::MeshRenderer>()) {
        return mesh;
    }
    return GetComponent<engine::UiWidget>();
}

void EnableRandom::Start() {
    // A wait that is not positive would flip the light again at once, for ever.
    if (!(time > 0) || !(randomTime >= 0)) {
        // One bad value replaces both; the negated tests also catch NaN.
        engine::Log::Error("EnableRandom on \"" + name() +
                           "\": time must be above 0 s and randomTime at least 0 s; using 1 s and 2 s");
        time = 1;
        randomTime = 2;
    }
    if (engine::Behaviour* light = Light()) {
        light->SetEnabled(world().random().Range(0, 10) % 2 == 0);
    }
    Invoke("AlternarLuz", time + randomTime);
}

void EnableRandom::AlternarLuz() {
    if (engine::Behaviour* light = Light()) {
        light->SetEnabled(!light->enabled());
    }
    // The draw becomes the next upper limit: from 2, a draw of 1.2 waits 2.2 s at time 1, and
    // later draws stay within 1.2.
    randomTime = world().random().Range(0.0f, randomTime);
    Invoke("AlternarLuz", randomTime + time);
}

} // namespace game
