/*
 * Lays out the UI trees, emits their quads and routes pointer presses to them. Layout walks each
 * active root from parent to child, storing rectangles and inherited group and clip state in each
 * UiRect and listing live widgets in drawOrder_; layers_ then sorts the roots' runs of that list
 * together with the screen images. Drawing reads the layers forwards and Raycast reads them
 * backwards, so what is seen on top is hit first. Both depend on a recent Layout, which is why
 * input handling and drawing each begin with one. Objects are held through Ref and resolved again
 * before use, because callbacks may destroy them.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/ScreenImage.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiWidget.h"

#include <algorithm>

namespace engine {
namespace {

// Rectangles that do not overlap give a size of 0, not a negative one: spans 0..10 and 20..30 give
// x 20 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x);
    float y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax());
    float y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Resolved anew for each event, so a handler disabled or destroyed in the middle of a press stops
// receiving events.
UiPointerHandler* AsHandler(Behaviour* b) {
    return b != nullptr && b->isActiveAndEnabled() ? dynamic_cast<UiPointerHandler*>(b) : nullptr;
}

} // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    // The renderer asks for the UI pass each time it draws, after OnGUI, and for the layout alone at that
    // point of a frame it does not draw. It was made before this system, so it is destroyed first and never
    // calls back into a destroyed one.
    world.GetSystem<RenderSystem>().AddUiSource([this](std::vector<UiQuad>& out) { BuildDrawList(out); },
                                                [this] { Layout(); });
}

UiSystem::~UiSystem() = default;

void UiSystem::AddRoot(UiRoot& root) {
    // Zero marks a root without a number yet. The number is kept when the root is disabled, so
    // enabling it again returns it to its old place among roots of equal sortOrder.
    if (root.order_ == 0) {
        root.order_ = nextOrder_++;
    }
    if (std::find(roots_.begin(), roots_.end(), &root) == roots_.end()) {
        roots_.emplace_back(&root);
    }
}

void UiSystem::RemoveRoot(UiRoot& root) {
    std::erase_if(roots_, [&](const Ref<UiRoot>& r) { return r.Get() == &root; });
}

void UiSystem::AddScreenImage(ScreenImage& image) {
    if (image.order_ == 0) {
        image.order_ = nextOrder_++;
    }
    if (std::find(images_.begin(), images_.end(), &image) == images_.end()) {
        images_.emplace_back(&image);
    }
}

void UiSystem::RemoveScreenImage(ScreenImage& image) {
    std::erase_if(images_, [&](const Ref<ScreenImage>& r) { return r.Get() == &image; });
}

void UiSystem::AddFade(UiWidget& widget) {
    // One entry per widget, so that a fade restarted while running is not stepped twice in a
    // frame.
    if (std::find(fading_.begin(), fading_.end(), &widget) == fading_.end()) {
        fading_.emplace_back(&widget);
    }
}

UiTextEngine& UiSystem::textEngine() {
    // Made on first use and then kept. The fallback is kept too, so a missing font is warned about
    // once and not retried.
    if (!text_) {
        std::string error;
        if (auto font = Font::Default(&error)) {
            text_ = std::make_unique<UiFontText>(std::move(font));
        } else {
            Log::Warning("UI text: " + error +
                         "; labels are measured with fixed-width metrics and not drawn");
            text_ = std::make_unique<UiFallbackText>();
        }
    }
    return *text_;
}

// ---- layout ----

void UiSystem::Layout() {
    // The layers hold index ranges into drawOrder_, so the two lists are always cleared and
    // rebuilt together.
    drawOrder_.clear();
    layers_.clear();
    std::erase_if(roots_, [](const Ref<UiRoot>& r) { return !r; });
    std::erase_if(images_, [](const Ref<ScreenImage>& r) { return !r; });
    Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    for (const Ref<ScreenImage>& image : images_) {
        layers_.push_back({image->sortOrder, 0, image->transform().position().z, image->order_, image, 0, 0});
    }
    // A root's hooks may create or remove roots: walk a copy.
    std::vector<Ref<UiRoot>> roots = roots_;
    for (const Ref<UiRoot>& ref : roots) {
        UiRoot* root = ref.Get();
        if (root == nullptr || !root->isActiveAndEnabled()) {
            continue;
        }
        size_t first = drawOrder_.size();
        LayoutRoot(*root, screen);
        // A root owns one unbroken run of drawOrder_: if the first root lists 5 widgets, its run
        // is 0 to 4 and the next root's starts at 5.
        layers_.push_back({root->sortOrder, 1, 0, root->order_, {}, first, drawOrder_.size() - first});
    }
    // Back to front: sortOrder first, then screen images (kind 0) below roots (kind 1), then z,
    // which is 0 for roots, and at last creation order.
    std::stable_sort(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) {
        if (a.sortOrder != b.sortOrder) {
            return a.sortOrder < b.sortOrder;
        }
        if (a.kind != b.kind) {
            return a.kind < b.kind;
        }
        if (a.z != b.z) {
            return a.z < b.z;
        }
        return a.order < b.order;
    });
}

// Collects in one pass the parts of an object that layout needs, so the component list is not
// searched once per type. The first component of each kind wins, and those being destroyed are
// passed over.
UiSystem::Parts UiSystem::Gather(const Object& o) {
    Parts p;
    for (const auto& owned : o.components()) {
        Component* c = owned.get();
        if (c->destroying()) {
            continue;
        }
        const TypeInfo& t = c->GetType();
        // An exact type match is enough because UiRect is final; the other kinds may be derived
        // from and need IsA.
        if (p.rect == nullptr && &t == &UiRect::StaticType()) {
            p.rect = static_cast<UiRect*>(c);
        } else if (p.group == nullptr && t.IsA(&UiGroup::StaticType())) {
            p.group = static_cast<const UiGroup*>(c);
        } else if (p.fitter == nullptr && t.IsA(&UiContentFitter::StaticType())) {
            p.fitter = static_cast<const UiContentFitter*>(c);
        } else if (p.stack == nullptr && t.IsA(&UiStackLayout::StaticType())) {
            p.stack = static_cast<const UiStackLayout*>(c);
        } else if (t.IsA(&UiRoot::StaticType())) {
            // Only an enabled root counts. With its UiRoot disabled, a nested object is laid out
            // as an ordinary child of the tree around it.
            p.ownRoot = p.ownRoot || static_cast<const UiRoot*>(c)->enabled();
        }
    }
    return p;
}

void UiSystem::LayoutRoot(UiRoot& root, Vec2 screen) {
    float scale = root.ScaleFor(screen);
    root.scale_ = scale;
    root.size_ = screen / scale;
    // Centred on the origin: a 2560x1440 screen at scale 2 gives a 1280x720 rectangle starting at
    // (-640, -360), and toScreen takes that corner to -640 * 2 + 1280 = 0 and -360 * 2 + 720 = 0.
    Rect rect{-root.size_.x * 0.5f, -root.size_.y * 0.5f, root.size_.x, root.size_.y};
    UiAffine toScreen{scale, 0, 0, scale, screen.x * 0.5f, screen.y * 0.5f};
    Object& o = root.gameObject();
    Parts parts = Gather(o);
    if (UiRect* r = parts.rect) {
        r->local_ = rect;
        r->toScreen_ = toScreen;
        r->parentSize_ = root.size_;
        r->root_ = &root;
    }
    // A fresh Inherited means that no group or clip from outside the root reaches its tree.
    VisitContent(o, parts, rect, toScreen, Inherited{}, root);
}

// Places one object in its parent's rectangle, then hands over to VisitContent, which comes back
// here for the children through VisitChildren.
void UiSystem::Visit(Object& o, const Parts& parts, const Rect& parentRect, const UiAffine& parentToScreen,
                     const Inherited& in, UiRoot& root) {
    UiRect* r = parts.rect;
    if (r == nullptr) {
        VisitContent(o, parts, parentRect, parentToScreen * UiAffine::FromLocal(o.transform()), in, root);
        return;
    }
    Vec2 parentSize{parentRect.width, parentRect.height};
    // Stored before the fitter runs, because SetSize and the fallback in PreferredSize read it.
    r->parentSize_ = parentSize;
    if (parts.fitter != nullptr && parts.fitter->isActiveAndEnabled()) {
        parts.fitter->Apply(*this, *r, parentSize);
    }
    // Read after the fitter, which may have changed sizeDelta.
    Vec2 size = r->SizeIn(parentSize);
    Vec2 boxMin{parentRect.x + r->anchorMin.x * parentSize.x, parentRect.y + r->anchorMin.y * parentSize.y};
    Vec2 box{(r->anchorMax.x - r->anchorMin.x) * parentSize.x,
             (r->anchorMax.y - r->anchorMin.y) * parentSize.y};
    // In a parent spanning -100 to 100, anchors 0.25 and 0.75 give a box from -50 that is 100
    // wide; with pivot 0.5 the reference is -50 + 50 = 0. The transform's position is an offset
    // from there.
    Vec2 reference{boxMin.x + r->pivot.x * box.x, boxMin.y + r->pivot.y * box.y};
    r->local_ = {-r->pivot.x * size.x, -r->pivot.y * size.y, size.x, size.y};
    r->toScreen_ = parentToScreen * UiAffine::FromLocal(o.transform(), reference);
    r->root_ = &root;
    VisitContent(o, parts, r->local_, r->toScreen_, in, root);
}

// Takes the inherited state by value, so that the group and clip changes made here reach this
// object's subtree but not its siblings.
void UiSystem::VisitContent(Object& o, const Parts& parts, const Rect& own, const UiAffine& toScreen,
                            Inherited in, UiRoot& root) {
    if (const UiGroup* g = parts.group; g != nullptr && g->isActiveAndEnabled()) {
        if (g->ignoreParentGroups) {
            in.alpha = g->alpha;
            in.interactable = g->interactable;
            in.blocks = g->blocksRaycasts;
        } else {
            // Nested groups multiply: 0.5 under 0.5 gives 0.25. An off switch stays off further
            // down unless a group there ignores its parents.
            in.alpha *= g->alpha;
            in.interactable = in.interactable && g->interactable;
            in.blocks = in.blocks && g->blocksRaycasts;
        }
    }
    UiRect* r = parts.rect;
    if (r != nullptr) {
        // The group has been applied already, so it also affects widgets on its own object. Only
        // the stored copy is clamped; children multiply the unclamped product.
        r->groupAlpha_ = Clamp01(in.alpha);
        r->interactable_ = in.interactable;
        r->blocksRaycasts_ = in.blocks;
        // Stored before this object's own clipChildren is added below, so a clipping rectangle
        // limits its descendants but not its own widgets.
        r->clipped_ = in.clipped;
        r->clip_ = in.clip;
    }
    // By index: a component's hook may add components.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        const TypeInfo& t = c->GetType();
        if (t.IsA(&UiWidget::StaticType())) {
            auto* w = static_cast<UiWidget*>(c);
            if (w->isActiveAndEnabled()) {
                // Listed before the children are visited, which puts a parent's widgets beneath
                // those of its descendants.
                drawOrder_.emplace_back(w);
            }
        } else if (t.IsA(&UiButton::StaticType())) {
            static_cast<UiButton*>(c)->RefreshLook();
        } else if (t.IsA(&UiSlider::StaticType())) {
            // Done before the children are visited, so a fill or handle below the slider is placed
            // with the new anchors in this same layout.
            static_cast<UiSlider*>(c)->UpdateVisuals();
        }
    }
    if (r != nullptr) {
        if (parts.stack != nullptr && parts.stack->isActiveAndEnabled()) {
            // The stack needs this rectangle's final size and sets the children's positions, so it
            // runs after the one is known and before the others are visited.
            parts.stack->Arrange(*this, *r);
        }
        if (r->clipChildren) {
            // Clipping uses upright screen bounds, so a turned rectangle clips to the box around
            // it. Nested clips can only shrink the area.
            Rect bounds = r->screenRect();
            in.clip = in.clipped ? Intersect(in.clip, bounds) : bounds;
            in.clipped = true;
        }
    }
    VisitChildren(o, own, toScreen, in, root);
}

void UiSystem::VisitChildren(Object& o, const Rect& rect, const UiAffine& toScreen, const Inherited& in,
                             UiRoot& root) {
    // children_ is one buffer shared by all levels of the recursion and used as a stack: this call
    // owns the entries from first to last, deeper calls append after them, and each call cuts the
    // buffer back to where it found it.
    const size_t first = children_.size();
    bool ordered = true;
    int lastDepth = 0;
    for (Transform* t : o.transform().children()) {
        Object& child = t->gameObject();
        if (!child.activeInHierarchy()) {
            continue;
        }
        Parts parts = Gather(child);
        // An object with its own enabled root is laid out by the walk over roots_; descending into
        // it here would list its widgets twice.
        if (parts.ownRoot) {
            continue;
        }
        int depth = parts.rect != nullptr ? parts.rect->depth : 0;
        // Notices whether depths already rise in sibling order, which spares the sort: 0, 0, 2
        // needs none, while 0, 2, 1 does.
        ordered = ordered && (children_.size() == first || depth >= lastDepth);
        lastDepth = depth;
        children_.emplace_back(&child, parts);
    }
    const size_t last = children_.size();
    if (!ordered) {
        auto depthOf = [](const std::pair<Object*, Parts>& e) {
            return e.second.rect ? e.second.rect->depth : 0;
        };
        // The sort must be stable, since siblings of equal depth keep their sibling order.
        std::stable_sort(children_.begin() + static_cast<std::ptrdiff_t>(first),
                         children_.begin() + static_cast<std::ptrdiff_t>(last),
                         [&](const auto& a, const auto& b) { return depthOf(a) < depthOf(b); });
    }
    for (size_t i = first; i < last; ++i) {
        // A copy: visiting the child pushes its own children onto the list, which may move it.
        std::pair<Object*, Parts> entry = children_[i];
        Visit(*entry.first, entry.second, rect, toScreen, in, root);
    }
    children_.resize(first);
}

// Asks an active stack layout first, then the first active widget that reports a size, and
// otherwise keeps the size the rectangle has in its last parent.
Vec2 UiSystem::PreferredSize(const UiRect& rect) {
    Object& o = rect.gameObject();
    if (const UiStackLayout* stack = o.GetComponent<UiStackLayout>();
        stack != nullptr && stack->isActiveAndEnabled()) {
        return stack->PreferredSize(*this);
    }
    std::vector<UiWidget*> widgets;
    o.GetComponents(widgets);
    for (UiWidget* w : widgets) {
        Vec2 size;
        if (w->isActiveAndEnabled() && w->PreferredSize(*this, size)) {
            return size;
        }
    }
    return rect.SizeIn(rect.parentSize_);
}

// Takes the same steps as Visit for the size alone, so a child can be measured before it is
// visited. It is not a pure query: it stores the parent size, and the fitter may change the
// rectangle.
Vec2 UiSystem::ChildSize(UiRect& rect, Vec2 parentSize) {
    rect.parentSize_ = parentSize;
    if (const UiContentFitter* fit = rect.gameObject().GetComponent<UiContentFitter>();
        fit != nullptr && fit->isActiveAndEnabled()) {
        fit->Apply(*this, rect, parentSize);
    }
    return rect.SizeIn(parentSize);
}

// ---- drawing ----

void UiSystem::BuildDrawList(std::vector<UiQuad>& out) {
    // Positions may have changed since input was handled, so the layout is redone for every draw.
    Layout();
    for (const Layer& layer : layers_) {
        if (layer.kind == 0) {
            if (const ScreenImage* image = layer.image.Get()) {
                image->Emit(out);
            }
            continue;
        }
        for (size_t i = layer.first; i < layer.first + layer.count; ++i) {
            const UiWidget* w = drawOrder_[i].Get();
            // An Emit call earlier in the loop or another callback may have destroyed the widget
            // since it was listed.
            if (w == nullptr) {
                continue;
            }
            UiDrawContext ctx{*this, w->rect(), w->drawColor(), out};
            w->Emit(ctx);
        }
    }
    // Immediate quads come last and so lie over every root and screen image, whatever their
    // sortOrder.
    out.insert(out.end(), immediate_.begin(), immediate_.end());
}

void UiSystem::OnAfterLateUpdate(World& world) {
    double gameTime = world.time().time;
    double unscaled = world.time().unscaledTime;
    // StepFade is called from within the removal test: a widget is stepped once and leaves the
    // list when it returns false or is gone. Both clocks are passed in, game time and unscaled
    // time.
    std::erase_if(fading_, [&](const Ref<UiWidget>& r) {
        UiWidget* w = r.Get();
        return w == nullptr || !w->StepFade(gameTime, unscaled);
    });
}

void UiSystem::OnEndOfFrame(World&) {
    // Quads gathered during the frame become the set that is drawn, and the previous set is
    // dropped. They stay in place until the next end of frame, however often the UI is drawn
    // before then.
    immediate_.swap(pendingImmediate_);
    pendingImmediate_.clear();
}

// ---- pointers ----

UiWidget* UiSystem::Raycast(Vec2 p) const {
    // Walks from the front to the back and returns the first widget that accepts the point. Screen
    // images never take hits.
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (layer->kind != 1) {
            continue;
        }
        // The index is tested before it is lowered, which keeps the unsigned count from wrapping
        // inside the loop: first 5 and count 3 visit 7, 6, 5 and stop.
        for (size_t i = layer->first + layer->count; i-- > layer->first;) {
            UiWidget* w = drawOrder_[i].Get();
            if (w == nullptr || !w->raycastTarget || !w->isActiveAndEnabled()) {
                continue;
            }
            const UiRect& r = w->rect();
            // A widget scrolled out of a clipping window is skipped even though its own rectangle
            // still contains the point.
            if (!r.blocksRaycasts() || (r.clipped() && !r.clip().Contains(p))) {
                continue;
            }
            if (r.ContainsScreenPoint(p)) {
                return w;
            }
        }
    }
    return nullptr;
}

// Tells whether an object takes part in pointer events, by a handler interface or by a reflected
// method with one of the three message names. Disabled components count as well, so a disabled
// button still receives the hit instead of letting it go to its parents.
bool UiSystem::HandlesPointer(const Object& o) {
    static const uint32_t kPress = InternName("OnPress");
    static const uint32_t kClick = InternName("OnClick");
    static const uint32_t kDrag = InternName("OnDrag");
    for (const auto& c : o.components()) {
        const TypeInfo& t = c->GetType();
        if (dynamic_cast<const UiPointerHandler*>(c.get()) != nullptr || t.FindMethod(kPress) != nullptr ||
            t.FindMethod(kClick) != nullptr || t.FindMethod(kDrag) != nullptr) {
            return true;
        }
    }
    return false;
}

// Climbs from the hit widget to the nearest object that handles pointers, so a press on a label
// inside a button goes to the button. The root's own object is the last one tried; if none handles
// pointers, the widget's object receives the messages.
Object* UiSystem::ReceiverFor(UiWidget& hit) const {
    const UiRoot* root = hit.rect().root();
    for (Transform* t = &hit.transform(); t != nullptr; t = t->parent()) {
        if (HandlesPointer(t->gameObject())) {
            return &t->gameObject();
        }
        if (root != nullptr && &t->gameObject() == &root->gameObject()) {
            break;
        }
    }
    return &hit.gameObject();
}

// Pointers are recorded only when their press lands on a widget and stay until release, so this is
// true for a press begun on the UI even after it slides off, and false for a mouse that merely
// hovers.
bool UiSystem::IsPointerOnUi(int pointerId) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [&](const Pointer& p) { return p.id == pointerId; });
}

UiSystem::Pointer* UiSystem::FindPointer(int id) {
    for (Pointer& p : pointers_) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

void UiSystem::PointerDown(int id, Vec2 position) {
    // A press whose release never arrived is forgotten, which keeps one entry per id.
    std::erase_if(pointers_, [&](const Pointer& p) { return p.id == id; });
    UiWidget* hit = Raycast(position);
    if (hit == nullptr) {
        return;
    }
    // Receiver and handler are looked up separately and may differ: for a button inside a scroll
    // view the button gets the messages while the scroll view follows the drag.
    Pointer p{id, ReceiverFor(*hit), nullptr, position, position, false};
    const UiRoot* root = hit->rect().root();
    for (Transform* t = &hit->transform(); t != nullptr && !p.handler; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (AsHandler(b) != nullptr) {
                p.handler = b;
                break;
            }
        }
        if (root != nullptr && &t->gameObject() == &root->gameObject()) {
            break;
        }
    }
    // Recorded before the callbacks, so IsPointerOnUi is already true inside them. The code after
    // this uses the local copy, since a callback may change pointers_.
    pointers_.push_back(p);
    UiPointerEvent e{id, position, {}, position};
    if (UiPointerHandler* h = AsHandler(p.handler.Get())) {
        h->OnPointerDown(e);
    }
    if (Object* receiver = p.receiver.Get()) {
        receiver->SendMessage("OnPress", true, false);
    }
}

void UiSystem::PointerMove(int id, Vec2 position) {
    Pointer* p = FindPointer(id);
    if (p == nullptr || position == p->last) {
        return;
    }
    Vec2 delta = position - p->last;
    // Updated even while the threshold is not reached. The first drag therefore measures from
    // pressPosition: with a threshold of 10, moves of 4 and then 7 in one direction deliver a
    // single delta of 11.
    p->last = position;
    if (!p->dragging) {
        UiPointerHandler* h = AsHandler(p->handler.Get());
        if (h != nullptr && h->dragsAtOnce()) {
            p->dragging = true;
        } else if (Vec2::Distance(position, p->pressPosition) >= dragThreshold) {
            // The drag takes up the whole way moved since the press, so the content stays under the finger.
            p->dragging = true;
            delta = position - p->pressPosition;
        } else {
            return;
        }
    }
    UiPointerEvent e{id, position, delta, p->pressPosition};
    // Copied before the handler runs, because a callback that changes pointers_ can leave p
    // dangling.
    Ref<Object> receiver = p->receiver;
    if (UiPointerHandler* h = AsHandler(p->handler.Get())) {
        h->OnPointerDrag(e);
    }
    if (Object* o = receiver.Get()) {
        o->SendMessage("OnDrag", MakeAnyArg(delta), false);
    }
}

void UiSystem::PointerUp(int id, Vec2 position, bool cancelled) {
    Pointer* found = FindPointer(id);
    if (found == nullptr) {
        return;
    }
    // Copied and removed before any callback, so the callbacks see the pointer as released and a
    // new press with the same id is not erased afterwards.
    Pointer p = *found;
    std::erase_if(pointers_, [&](const Pointer& q) { return q.id == id; });
    UiPointerEvent e{id, position, position - p.last, p.pressPosition};
    if (UiPointerHandler* h = AsHandler(p.handler.Get())) {
        h->OnPointerUp(e);
    }
    if (Object* receiver = p.receiver.Get()) {
        receiver->SendMessage("OnPress", false, false);
    }
    // The release has been reported by now in every case; only the click is withheld after a drag
    // or a cancelled touch.
    if (cancelled || p.dragging) {
        return;
    }
    UiWidget* hit = Raycast(position);
    // Resolved again, because the release message may have destroyed the object.
    Object* receiver = p.receiver.Get();
    // Receivers are compared, not widgets: pressing a button's icon and releasing over its label
    // is still a click.
    if (hit != nullptr && receiver != nullptr && ReceiverFor(*hit) == receiver) {
        receiver->SendMessage("OnClick", {}, false);
    }
}

void UiSystem::OnInputRefresh(World& world) {
    // Hits are tested against the lists of the last layout, so it is refreshed before events are
    // routed.
    Layout();
    InputState& in = world.input();
    // Where touch is supported the mouse is ignored, so a finger that is also reported as a mouse
    // cannot press twice.
    if (!in.touchSupported()) {
        Vec2 mouse = in.mousePosition();
        if (in.GetMouseButtonDown(0)) {
            PointerDown(-1, mouse);
        } else if (in.GetMouseButton(0)) {
            PointerMove(-1, mouse);
        }
        // Tested apart from the branch above, so a press and release within one frame still give a
        // full click.
        if (in.GetMouseButtonUp(0)) {
            PointerUp(-1, mouse, false);
        }
    }
    // A local copy, so callbacks that affect the input state do not disturb the loop.
    std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
        case TouchPhase::Began:
            PointerDown(t.fingerId, t.position);
            break;
        case TouchPhase::Moved:
            PointerMove(t.fingerId, t.position);
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
            PointerUp(t.fingerId, t.position, false);
            break;
        case TouchPhase::Canceled:
            PointerUp(t.fingerId, t.position, true);
            break;
        }
    }
}

} // namespace engine
