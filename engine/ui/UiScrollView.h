#pragma once
// A scroll view: the object's rectangle is the window, a child (the content) moves under it when the pointer
// drags anywhere over the view, buttons inside included (a drag past the threshold cancels their click). Turn
// on the rectangle's clipChildren to hide what lies outside the window. CenterOn glides (or jumps) the
// content so that an item's centre comes to the window's centre; UiCenterOnClick does that for the item
// clicked. Glides run in unscaled time, so menus move while the game is paused.

#include "engine/ui/UiPointer.h"
#include "engine/ui/UiWidget.h"

namespace engine {

enum class UiScrollMovement { Horizontal, Vertical, Free };

class UiScrollView : public Behaviour, public UiPointerHandler {
    ROTOR_COMPONENT(UiScrollView, Behaviour)
public:
    UiScrollMovement movement = UiScrollMovement::Horizontal; // axes the content moves along
    Ref<Transform> content;                                   // the moving child; unset: the first child
    float centerSpeed = 8; // glide strength: the remaining distance shrinks by e every 1/centerSpeed seconds

    // Moves the content so that the item's rectangle centre comes to the view's centre (along the movement
    // axes), gliding when animated; false (logged) when the item has no rectangle or is not inside the view.
    bool CenterOn(Transform& item, bool animated);
    // True while a glide runs.
    bool isCentering() const { return centering_; }
    // The moving child, or null.
    Transform* contentTransform() const;

    // Advances a glide (unscaled time); a press stops it; drags move the content.
    void LateUpdate();
    void OnPointerDown(const UiPointerEvent& e) override;
    void OnPointerDrag(const UiPointerEvent& e) override;

private:
    // A movement in screen pixels as a movement of the content (UI units of the view's space), limited to the
    // movement axes.
    Vec2 ToContentDelta(Vec2 pixels) const;
    Vec2 target_;
    bool centering_ = false;
};

// On a scroll view's item: a click on the item (the message "OnClick") centres the view on it.
class UiCenterOnClick : public Behaviour {
    ROTOR_COMPONENT(UiCenterOnClick, Behaviour)
public:
    bool animated = true; // glide rather than jump

    // Centres the nearest scroll view above on this object.
    void OnClick();
};

} // namespace engine

ROTOR_ENUM_NAMES(engine::UiScrollMovement, "Horizontal", "Vertical", "Free")
