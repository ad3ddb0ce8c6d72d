// UI costs per frame: laying out a menu-sized tree and building its quads, with and without real glyphs, the
// whole frame with the UI's input pass, and a pointer hit test.

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGrid.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace engine;

namespace {

// Sizes the object through its UiRect and places it by a local position, so `at` is an offset from
// the parent and keeps its meaning wherever the parent sits. The default offset of zero puts a
// child on its parent's own origin.
Object* Child(World& world, Object& parent, const std::string& name, Vec2 size, Vec2 at = {}) {
    Object* o = world.CreateObject(name, &parent.transform());
    UiRect::Of(*o).sizeDelta = size;
    o->transform().SetLocalPosition({at.x, at.y, 0});
    return o;
}

// The hangar menu (a main bar of 7 buttons, 11 mission rows of 4 labels and 2 sprites) and a HUD (24 pads
// and icons, 8 labels, a slider, a three-line stacked text of 60 glyph images): 250 widgets per copy.
void BuildMenu(World& world, int copies) {
    // One atlas with one texture serves every sprite of all copies, so more copies add widgets but
    // no textures.
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->texture = std::make_shared<Texture>(512, 512);
    // The only sprite in the atlas; every sprite built below except the glyph images asks for it
    // by this exact name.
    atlas->Add({"Mission_Cell_Dark", {0, 0, 64, 32}, {8, 8, 8, 8}, {32, 16}});
    Object* rootObject = world.CreateObject("UI Root");
    rootObject->AddComponent<UiRoot>();
    // Returns the new sprite so that a caller can change it further, as the glyph images do with
    // raycastTarget.
    auto sprite = [&](Object& o, const char* name) {
        auto* s = o.AddComponent<UiSprite>();
        s->atlas = atlas;
        s->spriteName = name;
        s->type = UiImageType::Sliced;
        return s;
    };
    // Each copy puts its own Menu and HUD under the same root at the same places, so the copies
    // lie on top of each other and only the amount of work grows.
    for (int c = 0; c < copies; ++c) {
        Object* menu = Child(world, *rootObject, "Menu", {1280, 720});
        Object* bar = Child(world, *menu, "MainBar", {1000, 120}, {0, -280});
        // Seven cells of 160 come to 1120 units in a bar 1000 wide, so the row is wider than the
        // rect that clips it.
        UiRect::Of(*bar).clipChildren = true;
        bar->AddComponent<UiScrollView>();
        Object* barGrid = Child(world, *bar, "Grid", {0, 0});
        barGrid->AddComponent<UiGrid>()->cellWidth = 160;
        for (int i = 0; i < 7; ++i) {
            Object* b = Child(world, *barGrid, "Bell47_button", {150, 100});
            sprite(*b, "Mission_Cell_Dark");
            b->AddComponent<UiButton>();
            b->AddComponent<UiCenterOnClick>();
            sprite(*Child(world, *b, "SpriteSelected", {150, 100}), "Mission_Cell_Dark");
        }
        Object* missions = Child(world, *menu, "Missions", {600, 500}, {300, 50});
        auto* list = missions->AddComponent<UiGrid>();
        list->arrangement = UiGridArrangement::Vertical;
        // Eleven rows at a pitch of 44 take 484 of the 500 units of height; the rows are 40 high,
        // which leaves 4 between neighbours.
        list->cellHeight = 44;
        for (int i = 0; i < 11; ++i) {
            Object* row = Child(world, *missions, "Bell47_" + std::to_string(i), {580, 40});
            sprite(*row, "Mission_Cell_Dark");
            row->AddComponent<UiButton>();
            for (const char* name : {"LabelHour", "LabelFlight", "LabelFrom", "LabelTo"}) {
                auto* l = Child(world, *row, name, {140, 30})->AddComponent<UiLabel>();
                l->text = "Fly 1234m";
                l->fontSize = 18;
            }
            sprite(*Child(world, *row, "SpriteSelected", {580, 40}), "Mission_Cell_Dark");
        }
        Object* hud = Child(world, *rootObject, "HUD", {1280, 720});
        for (int i = 0; i < 24; ++i) {
            // The icons run from x = -600 to -600 + 50 * 23 = 550; at 64 wide and 50 apart,
            // neighbours overlap by 14.
            sprite(*Child(world, *hud, "Icon", {64, 64}, {-600.0f + 50 * i, 300}), "Mission_Cell_Dark");
        }
        for (int i = 0; i < 8; ++i) {
            Child(world, *hud, "Info", {200, 30}, {-500, 200.0f - 30 * i})->AddComponent<UiLabel>()->text =
                "Altitude 120 m";
        }
        Object* throttle = Child(world, *hud, "Throttle", {60, 300}, {560, 0});
        sprite(*throttle, "Mission_Cell_Dark");
        auto* slider = throttle->AddComponent<UiSlider>();
        slider->direction = UiSliderDirection::BottomToTop;
        Object* fill = Child(world, *throttle, "Fill", {0, 0});
        sprite(*fill, "Mission_Cell_Dark");
        // The slider holds a plain pointer to the fill's rect, so the fill has to live as long as
        // the slider uses it.
        slider->fillRect = &UiRect::Of(*fill);
        Object* text = Child(world, *hud, "Ticker", {0, 0});
        text->AddComponent<UiStackLayout>()->childAlignment = TextAnchor::UpperCenter;
        auto* fit = text->AddComponent<UiContentFitter>();
        // The ticker and its lines start at size zero and are fitted to their content on both
        // axes, so the size of the outer stack depends on the fitted sizes of the lines inside it.
        fit->horizontalFit = fit->verticalFit = UiFit::PreferredSize;
        for (int line = 0; line < 3; ++line) {
            Object* row = Child(world, *text, "Line", {0, 0});
            auto* rowStack = row->AddComponent<UiStackLayout>();
            rowStack->axis = UiAxis::Horizontal;
            auto* rowFit = row->AddComponent<UiContentFitter>();
            rowFit->horizontalFit = rowFit->verticalFit = UiFit::PreferredSize;
            for (int g = 0; g < 20; ++g) {
                // Glyph images are no raycast targets, so a pointer over the text is not caught by
                // them.
                sprite(*Child(world, *row, "Glyph", {16, 24}), "")->raycastTarget = false;
            }
        }
    }
}

// The argument is the number of menu copies. The fallback text engine is set before the first draw
// list is built, which keeps the baking of real glyphs out of this measurement.
void UiLayoutAndQuads(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Screen::SetSize(1280, 720);
    World world;
    BuildMenu(world, static_cast<int>(state.range(0)));
    UiSystem& ui = world.GetSystem<UiSystem>();
    ui.SetTextEngine(std::make_unique<UiFallbackText>());
    std::vector<UiQuad> quads;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so once it has grown the loop times the UI and not
        // the allocation of the list.
        quads.clear();
        ui.BuildDrawList(quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(UiLayoutAndQuads)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Draws the same tree as UiLayoutAndQuads with one copy, but leaves the UI system's own text
// engine in place; the difference between the two is the cost of real glyphs.
void UiLayoutAndQuadsWithGlyphs(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Screen::SetSize(1280, 720);
    World world;
    BuildMenu(world, 1);
    UiSystem& ui = world.GetSystem<UiSystem>();
    std::vector<UiQuad> quads;
    ui.BuildDrawList(quads); // bakes the glyph atlases once
    for (auto _ : state) {
        quads.clear();
        ui.BuildDrawList(quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(UiLayoutAndQuadsWithGlyphs)->Unit(benchmark::kMicrosecond);

void UiWholeFrame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Screen::SetSize(1280, 720);
    World world;
    BuildMenu(world, 1);
    world.GetSystem<UiSystem>().SetTextEngine(std::make_unique<UiFallbackText>());
    // One frame runs before timing starts, so that work done only in a world's first frame is not
    // counted.
    world.Frame(1.0f / 30);
    for (auto _ : state) {
        world.Frame(1.0f / 30); // input pass (layout, pointers), updates, UI pass for the null renderer
    }
}
BENCHMARK(UiWholeFrame)->Unit(benchmark::kMicrosecond);

void UiRaycast(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Screen::SetSize(1280, 720);
    World world;
    BuildMenu(world, 1);
    UiSystem& ui = world.GetSystem<UiSystem>();
    // Raycast is timed alone, so the rects it tests are laid out once here; nothing moves
    // afterwards.
    ui.Layout();
    float x = 0;
    for (auto _ : state) {
        // Moves the pointer along y = 80 so that the hits vary: 7, 14 and so on up to 1281, the
        // first value above 1280, after which it starts again from 0.
        x = x > 1280 ? 0 : x + 7;
        benchmark::DoNotOptimize(ui.Raycast({x, 80}));
    }
}
BENCHMARK(UiRaycast)->Unit(benchmark::kNanosecond);

} // namespace
