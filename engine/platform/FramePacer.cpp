#include "engine/platform/FramePacer.h"

namespace engine {

int FramePacer::EffectiveRate(int targetFrameRate) {
    return targetFrameRate > 0 ? targetFrameRate : kDesktopFrameRate;
}

double FramePacer::Steady(double measured, int fps) {
    const double period = 1.0 / EffectiveRate(fps);
    return measured > period * 0.9 && measured < period * 1.1 ? period : measured;
}

double FramePacer::BeginFrame(double now, int fps) {
    const double period = 1.0 / EffectiveRate(fps);
    const double measured = started_ ? now - lastStart_ : period;
    // On time (within a period of the due time, either side): keep the cadence; otherwise restart it here.
    const bool onCadence = started_ && now - next_ <= period && next_ - now <= period;
    next_ = (onCadence ? next_ : now) + period;
    lastStart_ = now;
    started_ = true;
    return measured > 0 ? measured : 0;
}

} // namespace engine
