#pragma once
// Base of every camera rig an aircraft carries: a child object of the aircraft that defines one point of
// view. The switcher (ChangeCameraController) numbers the rigs and switches exactly one of them on at a time;
// the rig that is switched on takes the gameplay camera as its child, so that the camera sees from the rig's
// origin along its axes. The base also holds the per-frame vibration step: it counts the frames a rig has
// been active, keeps re-drawing a random triple while it is, and puts the rig back to its rest orientation
// when it is left.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace game {

class AircraftCamera : public engine::Behaviour {
    ROTOR_COMPONENT(AircraftCamera, engine::Behaviour)
public:
    bool CameraActive = false;     // this rig currently drives the gameplay camera
    int cameraIndex = 0;           // number in the cycling order, given by the switcher; -1: not cycled
    engine::Vec3 startRotation;    // rest orientation, local Euler angles in degrees
    engine::Vec3 r;                // the vibration's random triple (whole numbers 0-49, 0-99, 0-149)
    int ctdCamera = 0;             // frames since the rig became active; 0 while inactive
    int vibration = 30;            // period of the take-off tremor, frames
    bool randomizeWorking = false; // the re-draw of r every kRandomizePeriod seconds is running

    static constexpr float kRandomizePeriod = 1.3f; // seconds between two draws of r while active

    // Hook for rig-specific work when the rig is switched on; nothing by default.
    virtual void OnCameraEnabled() {}
    // Hook for rig-specific work when the rig is switched off; nothing by default.
    virtual void OnCameraDisabled() {}
    // Switches the rig on (taking the gameplay camera as its child) or off; nothing when already so.
    void SetCameraActive(bool active);
    // The vibration step, run by the rigs from their own per-frame update.
    void AtualizarVibracao();

protected:
    // Draws r anew and picks the tremor period from it.
    void randomize();
    // Start-up of the rigs fixed to the airframe: the current local orientation becomes the rest one and r is
    // drawn once.
    void CaptureRestOrientation();
    // Switches off the rig's own camera component, which only carries view settings and never draws.
    void SwitchOffOwnCamera();
};

} // namespace game
