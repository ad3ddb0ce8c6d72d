/*
 * Checks where the UI places rectangles, how it scales them to the screen, and in which order it
 * draws and hits them. A test builds objects under the root, has the UI lay them out through
 * Layout, DrawList or Frame, and only then compares screen rectangles, local positions, quads or
 * hit widgets with fixed numbers. Screen coordinates start at the bottom left with y up, so stacks
 * and grids grow towards smaller y.
 */
#include "engine/ui/UiLayout.h"

#include "UiTestUtil.h"
#include "engine/ui/UiGrid.h"
#include "engine/ui/UiImage.h"

using namespace engine;
using uitest::ExpectRect;

namespace {

// Adds nothing to the fixture; each test starts with a fresh world and root on a 1280 x 720
// screen.
class UiLayout : public uitest::UiFixture {};

} // namespace

TEST_F(UiLayout, AnchorsPlaceRectanglesOnEveryScreenSize) {
    // Made for 1280 x 720, scaled by the screen height.
    Object* corner = Make("Corner", {200, 100}, {10, -10});
    UiRect& c = UiRect::Of(*corner);
    // With anchor and pivot both at the top left, the position (10, -10) is measured from the
    // root's corner: the top edge is at 720 - 10 = 710 and the bottom at 610.
    c.anchorMin = c.anchorMax = {0, 1};
    c.pivot = {0, 1};
    Object* bar = Make("Bar", {-20, 50});
    UiRect& b = UiRect::Of(*bar);
    // Between anchors that span the parent's width, the size is a difference: 1280 - 20 = 1260
    // wide, which leaves 10 free at each side. The height, 50, is absolute because both anchors
    // share one y.
    b.anchorMin = {0, 0};
    b.anchorMax = {1, 0};
    b.pivot = {0.5f, 0};
    Object* container =
        world.CreateObject("Container", &root->transform()); // no rectangle: passes its parent's on
    container->transform().SetLocalPosition({100, 0, 0});
    Object* centred = Make("Centred", {100, 100}, {}, container);

    struct Case {
        int width, height;
        Rect corner, bar, centred;
    };
    // Both 1080 high screens scale by 1080 / 720 = 1.5, whatever their width. On the widest, the
    // bar takes 2560 - 30 = 2530 pixels, and the centred box starts at 1280 + 150 - 75 = 1355.
    const Case cases[] = {
        {1280, 720, {10, 610, 200, 100}, {10, 0, 1260, 50}, {690, 310, 100, 100}},
        {1920, 1080, {15, 915, 300, 150}, {15, 0, 1890, 75}, {1035, 465, 150, 150}},
        {2560, 1080, {15, 915, 300, 150}, {15, 0, 2530, 75}, {1355, 465, 150, 150}},
    };
    for (const Case& k : cases) {
        std::string what = std::to_string(k.width) + "x" + std::to_string(k.height);
        Screen::SetSize(k.width, k.height);
        ui().Layout();
        ExpectRect(UiRect::Of(*corner).screenRect(), k.corner, what + " corner");
        ExpectRect(UiRect::Of(*bar).screenRect(), k.bar, what + " bar");
        ExpectRect(UiRect::Of(*centred).screenRect(), k.centred, what + " centred");
    }
}

TEST_F(UiLayout, ScaleRulesMapTheReferenceResolution) {
    struct Case {
        UiScaleMode mode;
        float match;
        int width, height;
        float scale;
    };
    // The reference is 1280 x 720. In the third case the width ratio is 2 and the height ratio 1;
    // a match of 0.5 blends them as a geometric mean, the root of 2, and not as the average 1.5.
    const Case cases[] = {
        {UiScaleMode::ScaleWithScreenSize, 1, 1920, 1080, 1.5f}, // by height
        {UiScaleMode::ScaleWithScreenSize, 0, 2560, 1080, 2.0f}, // by width
        {UiScaleMode::ScaleWithScreenSize, 0.5f, 2560, 720, std::sqrt(2.0f)},
        {UiScaleMode::ConstantPixelSize, 1, 1920, 1080, 1.0f},
    };
    for (const Case& k : cases) {
        root->scaleMode = k.mode;
        root->match = k.match;
        Screen::SetSize(k.width, k.height);
        ui().Layout();
        EXPECT_NEAR(root->scale(), k.scale, 1e-5) << k.width << "x" << k.height << " match " << k.match;
        // The root's size is in UI units, so size times scale must give back the screen's pixels,
        // such as 1280 x 1.5 = 1920.
        EXPECT_NEAR(root->size().x * root->scale(), static_cast<float>(k.width), 1e-2);
    }
}

TEST_F(UiLayout, DrawOrderIsHierarchyThenDepth) {
    auto* parent = MakeWidget<UiSprite>("Parent", {300, 300});
    parent->color = Color::Red();
    const Color colours[] = {Color::Green(), Color::Blue(), Color::White()};
    // Depth sorts siblings only, and equal depths keep the order of creation: kids 1 and 2 come
    // first, then kid 0, all of them after their parent.
    const int depths[] = {1, 0, 0};
    UiSprite* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = MakeWidget<UiSprite>("Kid" + std::to_string(i), {100, 100}, {}, &parent->gameObject());
        kids[i]->color = colours[i];
        UiRect::Of(kids[i]->gameObject()).depth = depths[i];
    }
    std::vector<UiQuad> quads = DrawList();
    ASSERT_EQ(quads.size(), 4u);
    const Color order[] = {Color::Red(), Color::Blue(), Color::White(), Color::Green()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quads[i].color, order[i]) << "quad " << i;
    }
    EXPECT_EQ(ui().Raycast({640, 360}), kids[0]) << "the last drawn takes the hit";
    // x 500 is inside the parent, 490..790, but left of the kids, 590..690.
    EXPECT_EQ(ui().Raycast({500, 360}), parent);
    EXPECT_EQ(ui().Raycast({10, 10}), nullptr);
}

TEST_F(UiLayout, StackLayoutAndFitterSizeToTheirContent) {
    Object* list = Make("List", {0, 0});
    auto* stack = list->AddComponent<UiStackLayout>();
    stack->spacing = 5;
    // The four sides differ, so that swapping any two of them would shift a rectangle or a row.
    stack->padding = {1, 2, 3, 4}; // left, right, top, bottom
    stack->childAlignment = TextAnchor::UpperCenter;
    auto* fit = list->AddComponent<UiContentFitter>();
    fit->horizontalFit = fit->verticalFit = UiFit::PreferredSize;
    const Vec2 sizes[] = {{100, 20}, {60, 30}, {80, 10}};
    Object* rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = Make("Row" + std::to_string(i), sizes[i], {}, list);
    }
    ui().Layout();
    // 1 + 100 + 2 wide; 3 + 20 + 5 + 30 + 5 + 10 + 4 high, centred on the screen.
    ExpectRect(UiRect::Of(*list).screenRect(), {640 - 51.5f, 360 - 38.5f, 103, 77}, "list");
    // The upper edge of row 0, from which the rows run down: row 1 ends 20 + 5 + 30 = 55 below it
    // and row 2 another 5 + 10 lower. Narrower rows are centred in the 100 wide inner space, row 1
    // by (100 - 60) / 2 = 20.
    float top = 360 + 38.5f - 3;
    ExpectRect(UiRect::Of(*rows[0]).screenRect(), {640 - 51.5f + 1, top - 20, 100, 20}, "row 0");
    ExpectRect(UiRect::Of(*rows[1]).screenRect(), {640 - 51.5f + 1 + 20, top - 55, 60, 30}, "row 1");
    ExpectRect(UiRect::Of(*rows[2]).screenRect(), {640 - 51.5f + 1 + 10, top - 70, 80, 10}, "row 2");

    rows[1]->SetActive(false); // a hidden row takes no room, without asking
    ui().Layout();
    // The hidden row gives up its height and one of the two gaps, which leaves 42.
    EXPECT_NEAR(UiRect::Of(*list).size().y, 3 + 20 + 5 + 10 + 4, 1e-4);
}

TEST_F(UiLayout, GridPlacesChildrenAgainWhenAsked) {
    Object* gridObject = Make("Grid", {0, 0});
    auto* grid = gridObject->AddComponent<UiGrid>();
    grid->cellWidth = 150;
    grid->cellHeight = 80;
    grid->maxPerLine = 2;
    std::vector<Object*> cells;
    for (int i = 0; i < 2; ++i) {
        cells.push_back(Make("Cell" + std::to_string(i), {100, 50}, {7, 7}, gridObject));
    }
    Frame(); // the grid lays out when it starts
    EXPECT_EQ(cells[1]->transform().localPosition(), Vec3(150, 0, 0));

    for (int i = 2; i < 5; ++i) {
        cells.push_back(Make("Cell" + std::to_string(i), {100, 50}, {7, 7}, gridObject));
    }
    cells[2]->SetActive(false);
    cells[3]->transform().SetLocalPosition({7, 7, 3});
    // Children added after the start stay at (7, 7) until the grid is asked. Cell 2 is inactive
    // and is skipped, so with two to a line cells 3 and 4 form the second line.
    grid->Reposition();
    EXPECT_EQ(cells[0]->transform().localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(cells[1]->transform().localPosition(), Vec3(150, 0, 0));
    EXPECT_EQ(cells[2]->transform().localPosition(), Vec3(7, 7, 0)) << "inactive children take no cell";
    EXPECT_EQ(cells[3]->transform().localPosition(), Vec3(0, -80, 3)) << "z is kept";
    EXPECT_EQ(cells[4]->transform().localPosition(), Vec3(150, -80, 0));

    // maxPerLine now counts down a column: cells 0 and 1 fill the first, and cell 3 opens the
    // second at x 150.
    grid->arrangement = UiGridArrangement::Vertical;
    gridObject->SendMessage("Reposition");
    EXPECT_EQ(cells[1]->transform().localPosition(), Vec3(0, -80, 0));
    EXPECT_EQ(cells[3]->transform().localPosition(), Vec3(150, 0, 3));
}

TEST_F(UiLayout, GroupsMultiplyOpacityAndCanLetHitsThrough) {
    auto* below = MakeWidget<UiSprite>("Below", {200, 200});
    Object* panel = Make("Panel", {200, 200});
    auto* group = panel->AddComponent<UiGroup>();
    group->alpha = 0.5f;
    auto* sprite = MakeWidget<UiSprite>("Sprite", {100, 100}, {}, panel);
    sprite->color.a = 0.8f;
    std::vector<UiQuad> quads = DrawList();
    ASSERT_EQ(quads.size(), 2u);
    // The sprite's 0.8 times the group's 0.5.
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.4f);
    EXPECT_EQ(ui().Raycast({640, 360}), sprite);
    group->blocksRaycasts = false;
    ui().Layout();
    EXPECT_EQ(ui().Raycast({640, 360}), below);
    auto* nested = MakeWidget<UiSprite>("Nested", {50, 50}, {}, &sprite->gameObject());
    // Leaving the parent groups out undoes both of their effects: the nested sprite is drawn at
    // full opacity and takes hits although the panel lets them through. The 0.8 of the sprite
    // above it is that sprite's own colour and is not passed on.
    nested->gameObject().AddComponent<UiGroup>()->ignoreParentGroups = true;
    quads = DrawList();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[2].color.a, 1.0f);
    EXPECT_EQ(ui().Raycast({640, 360}), nested);
}
