/*
 * Lets one pointer at a time drag the view: processTouch claims the drag, processTouchMove turns
 * each pointer step into motion for the current mode, and processTouchEnd releases it. Update
 * feeds these three from the mouse, then aims the external camera at the pivot. Ownership is held
 * in fingerId, while the shared rotatingCamera flag tells Update whether to send moves.
 */
#include "game/cameras/TouchRotateCamera.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/common/DevicePlatform.h"
#include "game/common/WorldShared.h"

#include <string>

namespace game {

GAME_WORLD_SHARED(TouchRotateCamera, engine::Ref<TouchRotateCamera>, instance, {})
GAME_WORLD_SHARED(TouchRotateCamera, bool, rotatingCamera, false)

ROTOR_REFLECT(TouchRotateCamera) {
    ROTOR_FIELD(cameraPivot, "turned around, or carrying the camera");
    ROTOR_FIELD(activeArea, "must be visible from the camera for a drag to start");
    ROTOR_FIELD(currentCamera, "the camera moved");
    ROTOR_FIELD(rotationSpeed, "turn, degrees per second");
    ROTOR_FIELD(verticalSpeed, "camera travel up and down, m/s");
    ROTOR_FIELD(coockpitCamera, "cockpit mode instead of external mode");
    ROTOR_FIELD(maxY, "highest local height of the camera, m");
    ROTOR_FIELD(minY, "lowest local height of the camera, m");
    ROTOR_FIELD(startPosition, "last pointer position of the drag, pixels");
    ROTOR_FIELD(positionVariation, "the latest pointer move, pixels");
    ROTOR_FIELD(fingerId, "pointer that owns the drag");
    ROTOR_STATIC_FIELD(instance, "the one rotator");
    ROTOR_STATIC_FIELD(rotatingCamera, "a drag is in progress");
    ROTOR_METHOD(SetCamera);
}

void TouchRotateCamera::Awake() {
    // The latest rotator created replaces the previous one, and SetCamera then reaches only that
    // one.
    instance() = this;
}

void TouchRotateCamera::SetCamera(engine::Camera* camera) {
    if (instance()) {
        instance()->currentCamera = camera;
    }
}

void TouchRotateCamera::Update() {
    if (!DevicePlatform::IsMobile()) {
        engine::Vec2 p = engine::Input::mousePosition();
        // The frame of the press only starts the drag; moves follow from the next frame on. The
        // release is tested separately, so its frame still applies a last move before the drag
        // ends. After a press that started nothing, fingerId is still kNoFinger and
        // processTouchEnd ignores the release.
        if (engine::Input::GetMouseButtonDown(0) && !rotatingCamera()) {
            processTouch(p, kMousePointer);
        } else if (rotatingCamera()) {
            processTouchMove(p, kMousePointer);
        }
        if (engine::Input::GetMouseButtonUp(0)) {
            processTouchEnd(p, kMousePointer);
        }
    }
    // Comes after the drag so that the camera aims from its new place. In cockpit mode the pivot
    // carries the camera, and the look-at would undo the turn.
    if (!coockpitCamera && currentCamera && cameraPivot) {
        currentCamera->transform().LookAt(cameraPivot->transform());
    }
}

bool TouchRotateCamera::processTouch(engine::Vec2 point, int pointer) {
    if (!currentCamera || !activeArea) {
        return false;
    }
    engine::Vec3 from = currentCamera->transform().position();
    engine::Vec3 toward = (activeArea->transform().position() - from).Normalized();
    engine::RaycastHit hit;
    // A camera standing exactly on the area has no direction to cast along, so no drag starts.
    if (toward == engine::Vec3::Zero() ||
        !engine::Physics::Raycast({from, toward}, kActiveAreaReach, engine::kDefaultRaycastLayers, hit)) {
        return false;
    }
    // The area counts when the collider hit is on it or belongs to its body.
    engine::Object* area = activeArea.Get();
    if (&hit.collider->gameObject() != area && &hit.transform->gameObject() != area) {
        return false;
    }
    engine::Log::Info("Starting...");
    fingerId = pointer;
    // The drag is measured in pixels from here on, so it starts at the pointer.
    startPosition = point;
    rotatingCamera() = true;
    return true;
}

bool TouchRotateCamera::processTouchMove(engine::Vec2 point, int pointer) {
    if (pointer != fingerId) {
        return false;
    }
    engine::Log::Info("Moving...");
    // The step since the last call, not since the press: from (100, 100) to (104, 103) it is (4,
    // 3). moveExternalCamera and moveCockpitCamera both rely on this.
    positionVariation = point - startPosition;
    startPosition = point;
    if (coockpitCamera) {
        moveCockpitCamera(positionVariation);
    } else {
        moveExternalCamera(positionVariation);
    }
    return true;
}

bool TouchRotateCamera::processTouchEnd(engine::Vec2 /*point*/, int pointer) {
    if (pointer != fingerId) {
        return false;
    }
    engine::Log::Info("Ending...");
    fingerId = kNoFinger;
    rotatingCamera() = false;
    return true;
}

void TouchRotateCamera::moveExternalCamera(engine::Vec2 move) {
    if (!cameraPivot || !currentCamera) {
        return;
    }
    // Only the direction of the step counts, not its length: (4, 3) becomes (0.8, 0.6), so at
    // rotationSpeed 1 a 0.02 s frame turns the pivot by 0.016 degrees however fast the pointer
    // moved.
    engine::Vec2 n = move.Normalized();
    float dt = engine::Time::deltaTime();
    cameraPivot->transform().Rotate(engine::Vec3::Up(), n.x * rotationSpeed * dt, engine::Space::Self);
    engine::Transform& camera = currentCamera->transform();
    // Kept because the camera travels along its own up axis, which tilts while it looks at the
    // pivot, so a step also shifts x and z. At a height limit the old x and z come back, and the
    // camera stops instead of sliding on.
    engine::Vec3 before = camera.localPosition();
    camera.Translate(engine::Vec3::Up() * (n.y * verticalSpeed * dt), engine::Space::Self);
    float height = camera.localPosition().y;
    if (height > maxY) {
        camera.SetLocalPosition({before.x, maxY, before.z});
    } else if (height < minY) {
        camera.SetLocalPosition({before.x, minY, before.z});
    }
    engine::Vec3 at = camera.localPosition();
    engine::Log::Info("camera at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                      std::to_string(at.z) + ")");
}

void TouchRotateCamera::moveCockpitCamera(engine::Vec2 move) {
    if (!cameraPivot) {
        return;
    }
    engine::Vec2 n = move.Normalized();
    float turn = rotationSpeed * engine::Time::deltaTime();
    engine::Transform& pivot = cameraPivot->transform();
    pivot.Rotate(engine::Vec3::Up(), n.x * turn, engine::Space::Self);
    pivot.Rotate(engine::Vec3::Left(), n.y * turn, engine::Space::Self);
    // Turning about the pivot's own up axis and then its own left axis builds up roll over many
    // steps; writing the angles back with z at 0 removes it after each one.
    engine::Vec3 e = pivot.localEulerAngles();
    pivot.SetLocalEulerAngles({e.x, e.y, 0});
}

} // namespace game
