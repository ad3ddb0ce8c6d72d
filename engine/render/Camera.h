#pragma once
// The camera component: what a view of the scene shows and where on the screen it goes. Every enabled camera
// on an active object draws each frame, in depth order, into its viewport rectangle. Just before and just
// after it draws, its object receives the messages "OnPreRender" and "OnPostRender" (a camera's fog switch
// lives there). The projections below use the same code and pixel rectangle the renderer draws with.

#include "engine/core/Component.h"
#include "engine/render/CameraMath.h"
#include "engine/render/RenderFrame.h"

#include <vector>

ROTOR_ENUM_NAMES(engine::ClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

namespace engine {

class RenderSystem;

class Camera : public Behaviour {
    ROTOR_COMPONENT(Camera, Behaviour)
public:
    bool orthographic = false;                    // parallel projection instead of perspective
    float orthographicSize = 5;                   // half the view height when orthographic, metres
    float fieldOfView = 60;                       // vertical view angle when perspective, degrees
    float nearClipPlane = 0.3f;                   // nearest drawn view depth, metres
    float farClipPlane = 1000;                    // farthest drawn view depth, metres
    Rect rect{0, 0, 1, 1};                        // viewport, fractions of the screen from the bottom-left
    float depth = 0;                              // draw order: lower depths draw first, higher on top
    int cullingMask = -1;                         // bit n set draws objects on layer n; -1 draws all
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1}; // clear colour
    ClearFlags clearFlags = ClearFlags::Skybox;   // what is cleared before drawing

    // The enabled camera on an active object tagged "MainCamera" (the first enabled of them); null when none.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    // Number of cameras allCameras returns.
    static int allCamerasCount();

    // The pixel rectangle of the viewport on the current screen.
    Rect pixelRect() const;
    // Viewport width, pixels.
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    // Viewport height, pixels.
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    // Width over height of the viewport in pixels.
    float aspect() const;
    // View and projection matrices and pixel rectangle as drawn this frame.
    CameraProjection projection() const;

    // Pixels from the bottom-left of the screen; z is metres in front of the camera.
    Vec3 WorldToScreenPoint(const Vec3& world) const { return projection().WorldToScreenPoint(world); }
    // Fractions of the viewport; z is metres in front of the camera.
    Vec3 WorldToViewportPoint(const Vec3& world) const { return projection().WorldToViewportPoint(world); }
    // The world point at a screen point (pixels) and z metres in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const { return projection().ScreenToWorldPoint(screen); }
    // The world point at a viewport point (fractions) and z metres in front of the camera.
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const {
        return projection().ViewportToWorldPoint(viewport);
    }
    // Pixels of the screen to fractions of the viewport; z passes through.
    Vec3 ScreenToViewportPoint(const Vec3& screen) const {
        return projection().ScreenToViewportPoint(screen);
    }
    // Fractions of the viewport to pixels of the screen; z passes through.
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const {
        return projection().ViewportToScreenPoint(viewport);
    }
    // Ray from the near plane through a screen point (pixels).
    Ray ScreenPointToRay(const Vec2& screen) const { return projection().ScreenPointToRay(screen); }
    // The same for a screen point whose z is ignored.
    Ray ScreenPointToRay(const Vec3& screen) const { return ScreenPointToRay(Vec2{screen.x, screen.y}); }
    // Ray from the near plane through a viewport point (fractions).
    Ray ViewportPointToRay(const Vec2& viewport) const { return projection().ViewportPointToRay(viewport); }

private:
    void OnEnable();
    void OnDisable();
};

} // namespace engine
