#pragma once
// A text written with a bitmap font: every character is a glyph image from the scene's font controller, one
// row object per line, the rows stacked and centred. Writing the text rebuilds the rows (the glyphs go back
// to the controller's pool first); characters the font set lacks are dropped. A text set in the scene file is
// built when the component starts.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/UiLayout.h"

#include <string>
#include <vector>

namespace game {

class UIBitmapFontController;
class UIBitmapFontCrossFade;

class UIBitmapFont : public engine::Behaviour {
    ROTOR_COMPONENT(UIBitmapFont, engine::Behaviour)
public:
    std::string _text;                             // the text shown, UTF-8; '\n' starts a line
    engine::Color _color = engine::Color::White(); // colour of every glyph; its alpha is the group's
    engine::Vec2 _spacing;                         // x: gap between characters, y: between lines, UI units
    engine::Ref<UIBitmapFontController> fontController; // source of glyphs, found at creation
    int fontIndex = 0;                                  // font set of the controller used (see FontNames)
    engine::Ref<engine::UiStackLayout> layoutGroup;     // stacks the rows, found or added at creation
    engine::Ref<engine::UiContentFitter> contentFilter; // sizes the object to its rows, found or added
    engine::Ref<engine::UiGroup> canvasGroup;           // opacity of the whole text, found or added
    engine::Ref<UIBitmapFontCrossFade> crossFade;       // the opacity fader, found or added
    std::string charsToTrim = "\t\r\a\b\f\v\f\n";       // removed from both ends of the text and of each row

    // The text shown.
    const std::string& text() const { return _text; }
    // Writes the text (UpdateText without forcing).
    void SetText(const std::string& value) { UpdateText(value, false); }
    const engine::Color& color() const { return _color; }
    // Writes the colour (UpdateColor).
    void SetColor(const engine::Color& value) { UpdateColor(value); }
    const engine::Vec2& spacing() const { return _spacing; }
    // Writes the spacing (UpdateSpacing).
    void SetSpacing(const engine::Vec2& value) { UpdateSpacing(value); }

    // Rebuilds the rows for newText; without forceUpdate nothing happens when the text is unchanged.
    void UpdateText(const std::string& newText, bool forceUpdate);
    // Sets the gaps: the stack's between rows, every row's between characters.
    void UpdateSpacing(engine::Vec2 newSpacing);
    // Tints every glyph and sets the group's opacity to the colour's alpha; nothing when unchanged.
    void UpdateColor(engine::Color newColor);
    // Fades every glyph's tint to targetColor over duration seconds (and the group's opacity with useAlpha).
    void CrossFadeColor(engine::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    // Fades the group's opacity to alpha over duration seconds.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The row objects, first line first.
    const std::vector<engine::Ref<engine::Object>>& lines() const { return lines_; }

    void Awake();
    void Start();

private:
    // Text with charsToTrim removed from both ends.
    std::string Trim(const std::string& s) const;
    // Every glyph object of every row.
    std::vector<engine::Object*> Glyphs() const;
    engine::UiGroup& Group();

    std::vector<engine::Ref<engine::Object>> lines_; // the row objects
};

} // namespace game
