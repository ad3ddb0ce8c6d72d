/*
 * Turns a string into rows of glyph images and keeps their spacing, tint and opacity in step with
 * the fields. UpdateText is the centre: it returns the old glyphs to the controller, frees the old
 * rows, then asks the controller for one glyph per character and hangs it under a new row. The
 * spacing and colour setters change the rows in place, without a rebuild, and also store the value
 * for rows built later. Opacity goes through one group on the text's own object, which the fader
 * animates.
 */
#include "game/toolkit/UIBitmapFont.h"

#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/toolkit/UIBitmapFontController.h"
#include "game/toolkit/UIBitmapFontCrossFade.h"

namespace game {

namespace {

// Children keep their own size and sit at the upper centre.
void SetUpStack(engine::UiStackLayout& stack, engine::UiAxis axis, float spacing) {
    stack.axis = axis;
    stack.spacing = spacing;
    stack.childAlignment = engine::TextAnchor::UpperCenter;
    stack.controlChildWidth = false;
    stack.controlChildHeight = false;
    stack.expandChildWidth = false;
    stack.expandChildHeight = false;
}

void FitContent(engine::UiContentFitter& fitter) {
    fitter.horizontalFit = engine::UiFit::PreferredSize;
    fitter.verticalFit = engine::UiFit::PreferredSize;
}

// Reuses a component the object already has, so a second one is not stacked on top of it.
template <class T>
T* FindOrAdd(engine::Object& object) {
    T* c = object.GetComponent<T>();
    return c ? c : object.AddComponent<T>();
}

} // namespace

ROTOR_REFLECT(UIBitmapFont) {
    ROTOR_FIELD(_text, "the text shown");
    ROTOR_FIELD(_color, "colour of every glyph; its alpha is the group's opacity");
    ROTOR_FIELD(_spacing, "gaps between characters (x) and lines (y), UI units");
    ROTOR_FIELD(fontController, "source of glyphs");
    ROTOR_FIELD(fontIndex, "font set of the controller used");
    ROTOR_FIELD(layoutGroup, "stacks the rows");
    ROTOR_FIELD(contentFilter, "sizes the object to its rows");
    ROTOR_FIELD(canvasGroup, "opacity of the whole text");
    ROTOR_FIELD(crossFade, "the opacity fader");
    ROTOR_FIELD(charsToTrim, "removed from both ends of the text and of each row");
    ROTOR_METHOD(SetText);
}

// A reference that is already set is left with its own settings; only a missing one is looked up
// or added and then configured. A controller is made when the world has none, so later texts find
// that one and share its pool.
void UIBitmapFont::Awake() {
    if (!fontController) {
        fontController = world().FindObjectOfType<UIBitmapFontController>();
        if (!fontController) {
            fontController =
                world().CreateObject("UIBitmapFontController")->AddComponent<UIBitmapFontController>();
        }
    }
    if (!layoutGroup) {
        layoutGroup = FindOrAdd<engine::UiStackLayout>(gameObject());
        SetUpStack(*layoutGroup, engine::UiAxis::Vertical, _spacing.y);
    }
    if (!contentFilter) {
        contentFilter = FindOrAdd<engine::UiContentFitter>(gameObject());
        FitContent(*contentFilter);
    }
    if (!canvasGroup) {
        canvasGroup = FindOrAdd<engine::UiGroup>(gameObject());
        canvasGroup->interactable = false;
        canvasGroup->blocksRaycasts = false;
        canvasGroup->ignoreParentGroups = true;
    }
    if (!crossFade) {
        crossFade = FindOrAdd<UIBitmapFontCrossFade>(gameObject());
    }
}

// Rows that exist already mean the text was written before this call, so they are kept. The
// rebuild is forced because the argument is _text itself and would otherwise count as unchanged.
void UIBitmapFont::Start() {
    if (lines_.empty() && !_text.empty()) {
        UpdateText(_text, true);
    }
}

// Gives UpdateColor and the fades a group even when canvasGroup is not set at the time of the
// call.
engine::UiGroup& UIBitmapFont::Group() {
    if (!canvasGroup) {
        canvasGroup = FindOrAdd<engine::UiGroup>(gameObject());
    }
    return *canvasGroup;
}

// Only the ends are cut, and a string made up wholly of trimmed characters gives an empty one.
// With the default set, "\tHi there\n" has its first kept character at 1 and its last at 8, so 8
// characters from 1 remain: "Hi there". Spaces are not in that set and stay.
std::string UIBitmapFont::Trim(const std::string& s) const {
    const size_t a = s.find_first_not_of(charsToTrim);
    if (a == std::string::npos) {
        return {};
    }
    return s.substr(a, s.find_last_not_of(charsToTrim) - a + 1);
}

// The pointers are a snapshot for immediate use: the next rebuild moves these glyphs to the
// controller or destroys them.
std::vector<engine::Object*> UIBitmapFont::Glyphs() const {
    std::vector<engine::Object*> out;
    for (const engine::Ref<engine::Object>& line : lines_) {
        if (line) {
            for (engine::Transform* glyph : line->transform().children()) {
                out.push_back(&glyph->gameObject());
            }
        }
    }
    return out;
}

void UIBitmapFont::UpdateText(const std::string& newText, bool forceUpdate) {
    if (!forceUpdate && newText == _text) {
        return;
    }
    // A controller is looked for here but not created. Without one the rows are still made, but
    // stay empty.
    if (!fontController) {
        fontController = world().FindObjectOfType<UIBitmapFontController>();
    }
    _text = newText;
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
        if (!*line) {
            continue;
        }
        // A copy of the child list, because moving a glyph to another parent takes it out of the
        // row while the loop runs.
        const std::vector<engine::Transform*> glyphs = (*line)->transform().children();
        for (auto glyph = glyphs.rbegin(); glyph != glyphs.rend(); ++glyph) {
            (*glyph)->gameObject().SetActive(false);
            // An inactive child of the controller is what TakeIdle hands out, so the rows built
            // below can reuse these glyphs. They have to leave before the row is destroyed, or
            // they would go with it.
            if (fontController) {
                (*glyph)->SetParent(&fontController->transform(), false);
            } else {
                world().Destroy(&(*glyph)->gameObject());
            }
        }
        // Out of the stack at once: the row is freed at the end of the frame.
        (*line)->SetActive(false);
        world().Destroy(line->Get());
    }
    lines_.clear();
    // Trimming the whole text first drops blank rows at its ends but not those inside: with the
    // default set, "\nA\n\nB\n" becomes "A\n\nB" and gives the rows "A", "" and "B".
    const std::string trimmed = Trim(_text);
    size_t from = 0;
    // The test for the last row comes after the row is built, so even an empty text leaves one
    // empty row in lines_.
    while (true) {
        const size_t cut = trimmed.find('\n', from);
        // Each row is trimmed again, which with the default set also removes the '\r' left by a
        // "\r\n" line end.
        const std::string row =
            Trim(trimmed.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
        engine::Object* line = world().CreateObject("Line", &transform());
        engine::UiRect::Of(*line);
        SetUpStack(*line->AddComponent<engine::UiStackLayout>(), engine::UiAxis::Horizontal, _spacing.x);
        FitContent(*line->AddComponent<engine::UiContentFitter>());
        lines_.emplace_back(line);
        // There is no increment in the loop header: NextCodepoint moves i past the bytes of the
        // character it reads, which may be several in UTF-8.
        for (size_t i = 0; i < row.size() && fontController;) {
            const uint32_t c = engine::NextCodepoint(row, i);
            if (engine::Object* glyph = fontController->GetSprite(c, fontIndex, _color)) {
                glyph->transform().SetParent(&line->transform(), false);
            }
        }
        if (cut == std::string::npos) {
            break;
        }
        from = cut + 1;
    }
}

// The stored value is also what UpdateText gives to the rows it builds later.
void UIBitmapFont::UpdateSpacing(engine::Vec2 newSpacing) {
    _spacing = newSpacing;
    if (layoutGroup) {
        layoutGroup->spacing = newSpacing.y;
    }
    for (const engine::Ref<engine::Object>& line : lines_) {
        if (auto* row = line ? line->GetComponent<engine::UiStackLayout>() : nullptr) {
            row->spacing = newSpacing.x;
        }
    }
}

void UIBitmapFont::UpdateColor(engine::Color newColor) {
    if (newColor == _color) {
        return;
    }
    // Stored before the glyphs are touched; GetSprite receives it for each glyph of a later
    // rebuild.
    _color = newColor;
    Group().alpha = newColor.a;
    for (engine::Object* glyph : Glyphs()) {
        if (auto* image = glyph->GetComponent<engine::UiSprite>()) {
            image->color = newColor;
        }
    }
}

void UIBitmapFont::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    engine::UiGroup& group = Group();
    if (crossFade) {
        crossFade->CrossFadeAlpha(&group, alpha, duration, ignoreTimeScale);
    }
}

// Opacity is faded once for the whole text through the group, so the glyphs are asked to fade
// their tint without alpha. _color is not changed here: color() keeps its value, and glyphs built
// by a later UpdateText start from it.
void UIBitmapFont::CrossFadeColor(engine::Color targetColor, float duration, bool ignoreTimeScale,
                                  bool useAlpha) {
    Group();
    if (useAlpha) {
        CrossFadeAlpha(targetColor.a, duration, ignoreTimeScale);
    }
    for (engine::Object* glyph : Glyphs()) {
        if (auto* image = glyph->GetComponent<engine::UiSprite>()) {
            image->CrossFadeColor(targetColor, duration, ignoreTimeScale, false);
        }
    }
}

} // namespace game
