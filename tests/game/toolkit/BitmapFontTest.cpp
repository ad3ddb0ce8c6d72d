// Bitmap font text: rows of glyph images from a font controller and its pool, and the width measure of a 3D
// text.

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRoot.h"
#include "game/common/TextSize.h"
#include "game/toolkit/UIBitmapFont.h"
#include "game/toolkit/UIBitmapFontController.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A font set with a sprite for each code, every sprite a different width.
game::FontType Set(const std::string& name, const std::vector<int>& codes) {
    // A sprite is named by its character code in decimal, so "65" stands for A, and the tests
    // compare rows by these names.
    auto atlas = std::make_shared<engine::SpriteAtlas>();
    for (int code : codes) {
        // The width is the code modulo 20 plus 4: 9 for code 65, 10 for 66, 11 for 67 and 16 for
        // 32.
        atlas->Add({std::to_string(code), {0, 0, static_cast<float>(code % 20 + 4), 30}, {}, {2, 15}});
    }
    // One sprite whose name is no number sits in each set, so the tests also show that such a name
    // doesn't stop the others from being found.
    atlas->Add({"not-a-code", {0, 0, 8, 8}, {}, {}});
    game::FontType font;
    font.fontName = name;
    font.fontCharacters = atlas;
    return font;
}

// Nothing here hands the controller to the text, so the text has to find it by itself. A glyph
// image is either a child of the controller, when idle, or a child of a row, when shown.
class BitmapFont : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Object* fonts = world.CreateObject("Fonts");
        controller = fonts->AddComponent<game::UIBitmapFontController>();
        // Slot 0 has no space; slot 1 has one.
        controller->fonts = {Set("Letters", {65, 66, 67}), Set("WithSpace", {32, 65, 66})};
        engine::Object* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::UiRoot>();
        engine::Object* object = world.CreateObject("Text", &canvas->transform());
        text = object->AddComponent<game::UIBitmapFont>();
        // The components start in this frame, after the fonts are in place and before a test
        // writes its first text.
        world.Frame(kFrame);
    }

    // The sprite names of every row, first row first.
    Rows Shown() const {
        // The order of children is taken as the reading order. A row without glyphs still adds an
        // empty list, so one empty row differs from no rows.
        Rows rows;
        for (const engine::Ref<engine::Object>& line : text->lines()) {
            rows.emplace_back();
            for (engine::Transform* glyph : line->transform().children()) {
                rows.back().push_back(glyph->gameObject().GetComponent<engine::UiSprite>()->spriteName);
            }
        }
        return rows;
    }
    // Glyph images anywhere: in rows and idle in the pool.
    int GlyphObjects() const {
        // Idle glyphs are counted as the controller's children and the others through the rows, so
        // the sum only grows when a new image is made.
        int n = controller->transform().childCount();
        for (const Rows::value_type& row : Shown()) {
            n += static_cast<int>(row.size());
        }
        return n;
    }

    static constexpr float kFrame = 1.0f / 30;
    engine::World world;
    game::UIBitmapFontController* controller = nullptr;
    game::UIBitmapFont* text = nullptr;
};

// The row object's identity tells whether the rows were rebuilt: an equal text returns early and
// keeps the object, while the true argument forces a new one even though the glyphs come out the
// same.
TEST_F(BitmapFont, WritingTheSameTextAgainKeepsItsRowsAndAForcedUpdateRebuildsThem) {
    text->SetText("AB");
    const engine::Ref<engine::Object> first = text->lines().at(0);
    text->SetText("AB");
    // The size is asserted, not just expected, because the next line reads element 0.
    ASSERT_EQ(text->lines().size(), 1u);
    EXPECT_EQ(text->lines()[0].Get(), first.Get());
    text->UpdateText("AB", true);
    ASSERT_EQ(text->lines().size(), 1u);
    EXPECT_NE(text->lines()[0].Get(), first.Get());
    EXPECT_EQ(Shown(), (Rows{{"65", "66"}}));
}

struct Case {
    const char* name; // reads as a sentence
    std::string text;
    int fontIndex;
    Rows rows;
};
// Printed by its name in test listings.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// This joins the shared fixture to the table of cases, so each case gets a world, controller and
// text of its own.
class BitmapFontRows : public BitmapFont, public ::testing::WithParamInterface<Case> {};

TEST_P(BitmapFontRows, ShowsTheExpectedGlyphsInEachRow) {
    // The index has to be set first, because SetText builds the rows during the call; the next
    // line reads them without running a frame.
    text->fontIndex = GetParam().fontIndex;
    text->SetText(GetParam().text);
    EXPECT_EQ(Shown(), GetParam().rows);
}

// In the trimming case the ends go first, leaving "A\r\nB", so the last two line feeds make no
// rows; the split then gives "A\r" and "B", and the row trim drops the \r. A space is not trimmed:
// slot 1 shows it as "32", while slot 0 has no sprite for it and drops it. The expected {{}} is
// one empty row, not zero rows.
INSTANTIATE_TEST_SUITE_P(
    Texts, BitmapFontRows,
    ::testing::Values(
        Case{"ALineFeedStartsASecondRow", "AB\nC", 0, {{"65", "66"}, {"67"}}},
        Case{"ACharacterTheSetLacksIsDropped", "A BX", 0, {{"65", "66"}}},
        Case{"ControlCharactersAreTrimmedFromBothEndsAndFromEachRow", "\t\rA\r\nB\n\n", 0, {{"65"}, {"66"}}},
        Case{"ConsecutiveLineFeedsLeaveAnEmptyRow", "A\n\nB", 0, {{"65"}, {}, {"66"}}},
        Case{"LeadingAndTrailingSpacesStay", " A B ", 1, {{"32", "65", "32", "66", "32"}}},
        Case{"AFontIndexOutsideTheListShowsNothing", "AB", 2, {{}}},
        Case{"ANegativeFontIndexShowsNothing", "AB", -1, {{}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Glyphs return to the pool before new ones are taken. "ABC" makes three; "C" gives back three and
// takes one, leaving 2 idle; "BA\nC" then needs three, which the one shown and the two idle cover
// exactly.
TEST_F(BitmapFont, GlyphsGoBackToThePoolAndAreHandedOutAgain) {
    text->SetText("ABC");
    EXPECT_EQ(GlyphObjects(), 3);
    EXPECT_EQ(controller->idleCount(), 0);
    text->SetText("C");
    EXPECT_EQ(controller->idleCount(), 2) << "two of the three wait in the pool";
    text->SetText("BA\nC");
    EXPECT_EQ(GlyphObjects(), 3) << "no glyph image was made for the second and third texts";
    EXPECT_EQ(controller->idleCount(), 0);
    // The rows are read only after a frame, to show that the reused glyphs stay in their new rows,
    // in order, once the frame's own work on the old rows is over.
    world.Frame(kFrame);
    EXPECT_EQ(Shown(), (Rows{{"66", "65"}, {"67"}}));
}

// The alpha of 0.5 is expected in two places: in each glyph's colour and in the canvas group of
// the whole text.
TEST_F(BitmapFont, ColourTintsEveryGlyphAndItsAlphaIsTheTextsOpacity) {
    text->SetText("AB");
    text->SetColor({1, 0, 0, 0.5f});
    for (const engine::Ref<engine::Object>& line : text->lines()) {
        for (engine::Transform* glyph : line->transform().children()) {
            EXPECT_EQ(glyph->gameObject().GetComponent<engine::UiSprite>()->color,
                      (engine::Color{1, 0, 0, 0.5f}));
        }
    }
    EXPECT_FLOAT_EQ(text->canvasGroup->alpha, 0.5f);
}

// With a length of 0 there is no span to move through, so a single frame has to bring the opacity
// to 0.25.
TEST_F(BitmapFont, AnOpacityFadeOfNoLengthLandsOnItsEnd) {
    text->SetText("AB");
    text->CrossFadeAlpha(0.25f, 0, false);
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(text->canvasGroup->alpha, 0.25f);
}

// The measure works on a mesh that its owner goes on using, so the text is checked after
// construction and again after measuring an unseen character.
TEST(TextSize, MeasuresASpacedTextAsWideAsTheMeshDrawsItAndLeavesTheMeshsTextAlone) {
    engine::World world;
    engine::Object* object = world.CreateObject("Ticker");
    auto* mesh = object->AddComponent<engine::TextMesh>();
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    mesh->text = "kept";
    game::TextSize measure(*mesh);
    EXPECT_EQ(mesh->text, "kept");
    // A space draws nothing itself, so its width only shows between two letters; "a a" would come
    // out too narrow if the space counted as zero. The same text is then put in the mesh to
    // compare with the drawn bounds.
    const float measured = measure.getTextWidth("a a");
    mesh->text = "a a";
    EXPECT_NEAR(measured, renderer->bounds().size().x, 1e-4f);
    mesh->text = "kept";
    // "Wa a" is the measured text with a W in front, so it must be wider, and W has not been
    // measured before this call.
    EXPECT_GT(measure.getTextWidth("Wa a"), measured) << "a character met for the first time is measured";
    EXPECT_EQ(mesh->text, "kept");
}

} // namespace
