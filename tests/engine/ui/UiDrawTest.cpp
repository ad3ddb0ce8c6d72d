/*
 * Checks the quads that widgets put into the draw list: their number, corners, texture coordinates
 * and colors. Each test builds a widget, sets its fields and calls DrawList, so a change to a
 * field shows in the next list without any further call. Expected rectangles are in screen pixels
 * with the origin at the bottom left, on a 1280 x 720 screen unless a test resizes it. Atlas
 * parsing and hit tests are covered as well, since they supply or share the same rectangles.
 */
#include "UiTestUtil.h"
#include "engine/core/Log.h"
#include "engine/ui/Gui.h"
#include "engine/ui/ScreenImage.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"

#include <cmath>

using namespace engine;
using uitest::ExpectRect;

namespace {

class UiDraw : public uitest::UiFixture {
protected:
    // A 256 x 128 atlas with one 64 x 32 sprite at (64, 32) whose borders are 8 pixels.
    std::shared_ptr<SpriteAtlas> MakeAtlas() {
        auto atlas = std::make_shared<SpriteAtlas>();
        atlas->texture = std::make_shared<Texture>(256, 128);
        // The values are the name, the rectangle, the borders and the pivot. The pivot (32, 16) is
        // the centre of the 64 x 32 sprite, in pixels from its own corner.
        atlas->Add({"Mission_Cell_Dark", {64, 32, 64, 32}, {8, 8, 8, 8}, {32, 16}});
        return atlas;
    }
};

// Adds up the cross products of neighbouring corners (the shoelace formula) and halves the sum.
// The modulo joins the last corner to the first, and fabs makes the direction of the corners
// irrelevant. Two corners in the same place are fine: the result is then the area of a triangle.
float Area(const UiQuad& q) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2& p = q.corners[i];
        const Vec2& n = q.corners[(i + 1) % 4];
        a += p.x * n.y - n.x * p.y;
    }
    return std::fabs(a) * 0.5f;
}

// The smallest upright rectangle around the four corners, whatever their order. It starts from the
// first corner, not from zero, which would pull the origin into the result.
Rect QuadBounds(const UiQuad& q) {
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (const Vec2& c : q.corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Draws one red rectangle from its OnGUI hook.
class GuiDrawer : public Behaviour {
    ROTOR_COMPONENT(GuiDrawer, Behaviour)
public:
    bool draw = true; // draws this frame
    void OnGUI() {
        if (draw) {
            // No texture is passed, so the rectangle is filled with the color alone.
            Gui::DrawTexture({10, 20, 30, 40}, nullptr, Color::Red());
        }
    }
};
ROTOR_REFLECT(GuiDrawer) {}

} // namespace

TEST_F(UiDraw, SpritesComeFromTheirAtlasAndSliceKeepsBorders) {
    auto* cell = MakeWidget<UiSprite>("Cell", {200, 100});
    cell->atlas = MakeAtlas();
    cell->spriteName = "Mission_Cell_Dark";
    std::vector<UiQuad> quads = DrawList();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, cell->atlas->texture.get());
    // In fractions of the texture, 64 / 256 and 32 / 128 are both 0.25, for the offset as well as
    // for the size.
    ExpectRect(quads[0].uv, {0.25f, 0.25f, 0.25f, 0.25f}, "uv");
    cell->SetNativeSize();
    EXPECT_EQ(UiRect::Of(cell->gameObject()).size(), Vec2(64, 32));

    // SetNativeSize has just changed the size to 64 x 32, so it is set back before slicing.
    // Centred on the screen, the widget covers 540..740 x 310..410.
    UiRect::Of(cell->gameObject()).sizeDelta = {200, 100};
    cell->type = UiImageType::Sliced;
    quads = DrawList();
    // Slicing gives a grid of three by three, starting at the bottom left, so index 4 is the
    // middle. That piece measures 200 - 16 by 100 - 16 pixels and shows the 64 - 16 = 48 texture
    // pixels between the borders.
    ASSERT_EQ(quads.size(), 9u);
    ExpectRect(QuadBounds(quads[0]), {540, 310, 8, 8}, "bottom-left corner keeps its pixels");
    ExpectRect(QuadBounds(quads[4]), {548, 318, 184, 84}, "the middle stretches");
    EXPECT_NEAR(quads[4].uv.width, 48.0f / 256, 1e-6);

    LogCapture log;
    Log::SetEchoToStderr(false);
    cell->spriteName = "icon_Bell47";
    // The list is built twice, because the error has to be logged once per missing name and not
    // once per frame.
    EXPECT_TRUE(DrawList().empty());
    EXPECT_TRUE(DrawList().empty());
    Log::SetEchoToStderr(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a missing sprite is reported once";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no sprite \"icon_Bell47\""));
}

TEST_F(UiDraw, FilledImagesShowTheirFraction) {
    auto* bar = MakeWidget<UiTexture>("Progress", {200, 200}); // screen 540..740 x 260..460
    bar->texture = std::make_shared<Texture>(64, 64);
    bar->type = UiImageType::Filled;
    struct Case {
        UiFillMethod method;
        int origin;
        float amount;
        Rect rect, uv;
    };
    // Origin 0 fills from the left or the bottom, origin 1 from the right or the top. A quarter of
    // 200 is 50, so from the right the piece starts at 740 - 50 = 690. The texture coordinates are
    // cut by the same fraction, so the image is uncovered and not squeezed.
    const Case straight[] = {
        {UiFillMethod::Horizontal, 0, 0.25f, {540, 260, 50, 200}, {0, 0, 0.25f, 1}},
        {UiFillMethod::Horizontal, 1, 0.25f, {690, 260, 50, 200}, {0.75f, 0, 0.25f, 1}},
        {UiFillMethod::Vertical, 0, 0.5f, {540, 260, 200, 100}, {0, 0, 1, 0.5f}},
        {UiFillMethod::Vertical, 1, 0.5f, {540, 360, 200, 100}, {0, 0.5f, 1, 0.5f}},
    };
    for (const Case& k : straight) {
        bar->fillMethod = k.method;
        bar->fillOrigin = k.origin;
        bar->fillAmount = k.amount;
        std::vector<UiQuad> quads = DrawList();
        ASSERT_EQ(quads.size(), 1u);
        ExpectRect(QuadBounds(quads[0]), k.rect, "fill rect");
        ExpectRect(quads[0].uv, k.uv, "fill uv");
    }
    bar->fillMethod = UiFillMethod::Radial360;
    bar->fillOrigin = 0;
    // The number of quads varies with the amount, so their areas are added up. An amount of 0.125
    // must cover 5000 of the 40000 square pixels, and 0 must cover nothing.
    for (float amount : {0.0f, 0.125f, 0.375f, 0.5f, 1.0f}) {
        bar->fillAmount = amount;
        float area = 0;
        for (const UiQuad& q : DrawList()) {
            area += Area(q);
        }
        EXPECT_NEAR(area, amount * 200 * 200, 1e-2) << "radial " << amount;
    }
    bar->fillAmount = 0.25f; // clockwise from the bottom: the lower-left quarter
    std::vector<UiQuad> quads = DrawList();
    ASSERT_EQ(quads.size(), 1u);
    ExpectRect(QuadBounds(quads[0]), {540, 260, 100, 100}, "first quarter");
}

TEST_F(UiDraw, AtlasFilesReportEveryBadEntry) {
    std::vector<std::string> errors;
    // Stands in for the texture loader: it knows one path and returns null for others.
    auto lookup = [](const std::string& path) {
        return path == "UI/Menu" ? std::make_shared<Texture>(128, 128) : nullptr;
    };
    // Two of the five entries are good. A bad entry is left out and gives one error, and the
    // entries after it are still read.
    auto atlas = SpriteAtlas::Parse(R"({"texture": "UI/Menu", "sprites": [
        {"name": "icon_Bell47", "rect": [0, 0, 64, 64], "pivot": [0, 0]},
        {"name": "bad_rect", "rect": [0, 0, 64]},
        {"name": "bad_border", "rect": [0, 0, 8, 8], "border": "wide"},
        {"rect": [1, 2, 3, 4]},
        {"name": "Mission_Cell_Light", "rect": [64, 0, 64, 32]}]})",
                                    "Menu.atlas.json", lookup, errors);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 2u);
    ASSERT_NE(atlas->Find("Mission_Cell_Light"), nullptr);
    // Without a pivot in the file, half of the 64 x 32 size is used.
    EXPECT_EQ(atlas->Find("Mission_Cell_Light")->pivot, Vec2(32, 16)) << "the centre by default";
    ASSERT_EQ(errors.size(), 3u);
    // The number in the message counts entries from 0, and the name follows when there is one. The
    // entry without a name is identified by its number alone.
    EXPECT_EQ(errors[0],
              "Menu.atlas.json: sprites/1 (bad_rect): rect: must be [x, y, width, height] in pixels");
    EXPECT_EQ(
        errors[1],
        "Menu.atlas.json: sprites/2 (bad_border): border: must be [left, bottom, right, top] in pixels");
    EXPECT_EQ(errors[2], "Menu.atlas.json: sprites/3: needs a \"name\" text");

    // An empty text, a list in place of an object, a text cut short, and an object whose texture
    // is unknown and whose sprites are not a list.
    const char* broken[] = {"", "[1, 2]", "{\"texture\": 5", R"({"texture": "Nope", "sprites": {}})"};
    for (const char* text : broken) {
        errors.clear();
        SpriteAtlas::Parse(text, "x.atlas.json", lookup, errors);
        EXPECT_FALSE(errors.empty()) << text;
    }

    // Numbers beyond a float are bad entries; nesting beyond the data-file limit is refused unread.
    errors.clear();
    auto far = SpriteAtlas::Parse(R"({"texture": "UI/Menu", "sprites": [
        {"name": "far", "rect": [0, 0, 1e300, 4]}, {"name": "pivot", "rect": [0, 0, 4, 4], "pivot": [1e39, 0]}]})",
                                  "Far.atlas.json", lookup, errors);
    // The atlas itself is still returned, because the damage is limited to its two entries.
    ASSERT_TRUE(far);
    EXPECT_EQ(far->Find("far"), nullptr);
    EXPECT_EQ(far->Find("pivot"), nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Far.atlas.json: sprites/0 (far): rect: must be [x, y, width, height] in pixels");
    errors.clear();
    // 200 levels are over the limit of 128. Here the whole file is refused: no atlas comes back,
    // and there is a single error.
    EXPECT_EQ(
        SpriteAtlas::Parse(std::string(200, '[') + std::string(200, ']'), "Deep.atlas.json", lookup, errors),
        nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Deep.atlas.json: lists and objects nest deeper than 128 levels");
}

TEST_F(UiDraw, ScreenImagesAreHitTestedInScreenPixels) {
    Object* pad = world.CreateObject("JoypadArea");
    pad->transform().SetPosition({0.5f, 0, 0}); // viewport fractions
    auto* image = pad->AddComponent<ScreenImage>();
    // The inset is added to the anchor point in pixels: 0.5 * 1280 - 50 = 590 for x and 0 + 10 for
    // y.
    image->pixelInset = {-50, 10, 100, 40};
    ExpectRect(image->GetScreenRect(), {590, 10, 100, 40}, "1280 x 720");
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The left and bottom edges belong to the image, the right and top edges do not: x = 590 hits
    // while 590 + 100 = 690 misses. Images placed side by side therefore do not both claim a
    // shared edge.
    const Case cases[] = {{{590, 10}, true},
                          {{689.9f, 49.9f}, true},
                          {{690, 30}, false},
                          {{600, 50}, false},
                          {{589.9f, 30}, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(image->HitTest(k.point), k.inside) << k.point.x << ", " << k.point.y;
    }
    // The anchor moves with the screen width to 960, so the left edge is now 910. The size stays
    // 100 x 40, because it is given in pixels.
    Screen::SetSize(1920, 1080);
    EXPECT_TRUE(image->HitTest({960, 10}));
    std::vector<UiQuad> quads = DrawList();
    ASSERT_EQ(quads.size(), 1u);
    ExpectRect(QuadBounds(quads[0]), {910, 10, 100, 40}, "drawn where it is hit");
}

TEST_F(UiDraw, ImmediateTexturesDrawOverEverythingForOneFrame) {
    MakeWidget<UiSprite>("Background", {100, 100});
    auto* drawer = world.CreateObject("Fader")->AddComponent<GuiDrawer>();
    // The frame runs the OnGUI hook, which records the rectangle. Building the draw list then puts
    // it behind the widget's quad, so it is drawn on top.
    Frame();
    std::vector<UiQuad> quads = DrawList();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].color, Color::Red());
    ExpectRect(QuadBounds(quads[1]), {10, 20, 30, 40}, "immediate");
    drawer->draw = false;
    // Another frame is needed: it drops the rectangle recorded in the frame before, and the hook
    // adds no new one.
    Frame();
    EXPECT_EQ(DrawList().size(), 1u);
}

TEST_F(UiDraw, LabelsMeasureAndPlaceTheirText) {
    auto* label = MakeWidget<UiLabel>("LabelFlight", {300, 100});
    label->text = "Fly 12m\nOK";
    label->fontSize = 20;
    Vec2 size;
    // Measured before a font is set. The fallback takes half the font size of 20 per character and
    // 1.2 times the font size per line; the longer line decides the width.
    ASSERT_TRUE(label->PreferredSize(ui(), size));
    EXPECT_EQ(size, Vec2(70, 48)) << "fallback metrics: 7 characters of 10, two lines of 24";

    std::string error;
    auto font = Font::Default(&error);
    // Without a usable default font the rest cannot be tested, so the test is skipped with the
    // reason and does not fail.
    if (!font) {
        GTEST_SKIP() << error;
    }
    ui().SetTextEngine(std::make_unique<UiFontText>(font));
    Screen::SetSize(1920, 1080); // text is laid out at its on-screen size
    // Two opposite corners and the centre, so text pushed out on any side of the box would be
    // noticed.
    for (TextAnchor anchor : {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight}) {
        label->alignment = anchor;
        std::vector<UiQuad> quads = DrawList();
        ASSERT_FALSE(quads.empty());
        // Read after DrawList, so that the box belongs to the same layout as the quads.
        Rect box = UiRect::Of(label->gameObject()).screenRect();
        for (const UiQuad& q : quads) {
            Rect b = QuadBounds(q);
            EXPECT_GE(b.x, box.x - 2);
            EXPECT_LE(b.xMax(), box.xMax() + 2) << "glyphs may overhang their advance a little";
            EXPECT_GE(b.y, box.y - 2);
            EXPECT_LE(b.yMax(), box.yMax() + 2);
            EXPECT_NE(q.texture, nullptr);
        }
    }
}
