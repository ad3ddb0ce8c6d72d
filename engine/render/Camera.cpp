/*
 * Connects the camera component to the render system's camera list and to the projection math.
 * Enabling and disabling add the camera to and remove it from the list of its own world, while
 * main and allCameras read the list of the current world. The pixel rectangle, aspect and
 * projection are worked out anew on each call from the fields, the transform and the screen size,
 * so a change to any of these shows in the next query.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ROTOR_REFLECT(Camera) {
    ROTOR_FIELD(orthographic, "parallel projection instead of perspective");
    ROTOR_FIELD(orthographicSize, "half the view height when orthographic, metres");
    ROTOR_FIELD(fieldOfView, "vertical view angle when perspective, degrees");
    ROTOR_FIELD(nearClipPlane, "nearest drawn view depth, metres");
    ROTOR_FIELD(farClipPlane, "farthest drawn view depth, metres");
    ROTOR_FIELD(rect, "viewport, fractions of the screen from the bottom-left");
    ROTOR_FIELD(depth, "draw order: lower depths draw first, higher on top");
    ROTOR_FIELD(cullingMask, "bit n set draws objects on layer n; -1 draws all");
    ROTOR_FIELD(backgroundColor, "clear colour");
    ROTOR_FIELD(clearFlags, "what is cleared before drawing: Skybox, SolidColor, Depth or Nothing");
}

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (w == nullptr) {
        return nullptr;
    }
    // The search follows the order of the render system's list and stops at the first tagged
    // camera.
    for (Camera* c : w->GetSystem<RenderSystem>().cameras()) {
        if (c->CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    World* w = World::CurrentOrNull();
    // Returned by value, so the caller's vector does not change when cameras are enabled or
    // disabled later.
    return w != nullptr ? w->GetSystem<RenderSystem>().cameras() : std::vector<Camera*>{};
}

int Camera::allCamerasCount() {
    return static_cast<int>(allCameras().size());
}

Rect Camera::pixelRect() const {
    return ViewportPixelRect(rect, Screen::width(), Screen::height());
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty viewport answers 1, which avoids dividing by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

CameraProjection Camera::projection() const {
    const Transform& t = transform();
    // Only position and rotation are passed on; the object's scale has no effect on the view.
    return CameraProjection::Make(t.position(), t.rotation(), orthographic, fieldOfView, orthographicSize,
                                  nearClipPlane, farClipPlane, pixelRect());
}

void Camera::OnEnable() {
    world().GetSystem<RenderSystem>().AddCamera(this);
}

void Camera::OnDisable() {
    world().GetSystem<RenderSystem>().RemoveCamera(this);
}

} // namespace engine
