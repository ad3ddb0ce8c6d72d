#pragma once
// The UI system: lays out every UI root for the current screen size, routes the mouse and touches to the
// topmost widget under them, runs cross-fades, and builds the UI pass as quads in pixels from the
// bottom-left.
//
// Each frame: at input refresh, layout and then pointer events (messages "OnPress", "OnClick", "OnDrag" to
// the pressed object, see UiPointer.h); after LateUpdate, cross-fades; at the end of the frame, the
// immediate-mode textures of OnGUI are published. The RenderSystem asks for the UI pass (BuildDrawList,
// registered as its UI source) when it draws at the end of the frame; that lays out again, so moves made
// during the frame show.
//
// Pointer routing: a press goes to the topmost widget with raycastTarget under the point (inside its clip and
// not under a group that lets hits through). Its message receiver is the nearest object from there up that
// handles pointer messages or is a UiPointerHandler; a press that hits a widget is taken by the UI even when
// nothing handles it. On desktop (no touch support) the left mouse button is pointer -1.

#include "engine/core/Handle.h"
#include "engine/core/System.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiText.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
class Object;
class ScreenImage;
class UiContentFitter;
class UiGroup;
class UiRect;
class UiRoot;
class UiStackLayout;
class UiWidget;
struct UiAffine;

class UiSystem final : public System {
public:
    // Registers the UI pass with the world's renderer.
    explicit UiSystem(World& world);
    ~UiSystem() override;

    float dragThreshold = 10; // pixels a pressing pointer moves before the press becomes a drag

    // Runs before the renderer (order 1000) at every point of the frame.
    int order() const override { return -10; }
    // The frame points listed at the top of this file.
    void OnInputRefresh(World& world) override;
    void OnAfterLateUpdate(World& world) override;
    void OnEndOfFrame(World& world) override;

    // Computes every rectangle of every live root for the current screen size.
    void Layout();
    // Lays out, then appends the UI pass: screen images and roots by sort order, then the immediate-mode
    // textures published at the end of the last frame.
    void BuildDrawList(std::vector<UiQuad>& out);
    // The topmost widget that takes a hit at a screen point in the last layout, or null.
    UiWidget* Raycast(Vec2 screenPoint) const;
    // True while a press of that pointer (finger id, or -1 for the mouse) that landed on the UI is held.
    bool IsPointerOnUi(int pointerId) const;

    // The text engine labels measure and draw with (the default font, or the fallback when it cannot load).
    UiTextEngine& textEngine();
    void SetTextEngine(std::unique_ptr<UiTextEngine> engine) { text_ = std::move(engine); }

    // What a rectangle's content wants: its stack layout's preferred size, else its widget's, else its size.
    Vec2 PreferredSize(const UiRect& rect);
    // A rectangle's size inside a parent of the given size, after its content fitter (if any) has run.
    Vec2 ChildSize(UiRect& rect, Vec2 parentSize);

    // Registration, by the components themselves.
    void AddRoot(UiRoot& root);
    void RemoveRoot(UiRoot& root);
    void AddScreenImage(ScreenImage& image);
    void RemoveScreenImage(ScreenImage& image);
    void AddFade(UiWidget& widget);
    void AddImmediate(const UiQuad& quad) { pendingImmediate_.push_back(quad); }

private:
    // Something drawn as a unit in sort order: a root's widgets or one screen image.
    struct Layer {
        int sortOrder;
        int kind;       // 0 screen image, 1 root: images draw first at equal sortOrder
        float z;        // screen images: position z
        uint64_t order; // registration order
        Ref<ScreenImage> image;
        size_t first; // roots: range of drawOrder_
        size_t count;
    };
    struct Inherited {
        float alpha = 1;
        bool interactable = true;
        bool blocks = true;
        bool clipped = false;
        Rect clip;
    };
    struct Pointer {
        int id;
        Ref<Object> receiver;
        Ref<Behaviour> handler; // a UiPointerHandler
        Vec2 pressPosition;
        Vec2 last;
        bool dragging = false;
    };

    // The layout components of one object, found in one pass over its components.
    struct Parts {
        UiRect* rect = nullptr;
        const UiGroup* group = nullptr;
        const UiContentFitter* fitter = nullptr;
        const UiStackLayout* stack = nullptr;
        bool ownRoot = false; // carries an enabled UiRoot: laid out on its own, not as a child
    };
    static Parts Gather(const Object& o);
    void LayoutRoot(UiRoot& root, Vec2 screen);
    void VisitChildren(Object& o, const Rect& rect, const UiAffine& toScreen, const Inherited& in,
                       UiRoot& root);
    void Visit(Object& o, const Parts& parts, const Rect& parentRect, const UiAffine& parentToScreen,
               const Inherited& in, UiRoot& root);
    void VisitContent(Object& o, const Parts& parts, const Rect& own, const UiAffine& toScreen, Inherited in,
                      UiRoot& root);

    void PointerDown(int id, Vec2 position);
    void PointerMove(int id, Vec2 position);
    void PointerUp(int id, Vec2 position, bool cancelled);
    Pointer* FindPointer(int id);
    // The object a hit on a widget delivers its messages to.
    Object* ReceiverFor(UiWidget& hit) const;
    static bool HandlesPointer(const Object& o);

    World& world_;
    std::vector<Ref<UiRoot>> roots_;
    std::vector<Ref<ScreenImage>> images_;
    uint64_t nextOrder_ = 1;
    std::vector<Ref<UiWidget>> drawOrder_;
    std::vector<std::pair<Object*, Parts>> children_; // the children being visited, a stack of sibling runs
    std::vector<Layer> layers_;
    std::vector<Pointer> pointers_;
    std::vector<Ref<UiWidget>> fading_;
    std::vector<UiQuad> pendingImmediate_;
    std::vector<UiQuad> immediate_;
    std::unique_ptr<UiTextEngine> text_;
};

} // namespace engine
