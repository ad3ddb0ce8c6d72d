/*
 * Feeds mouse and touch events through whole frames and checks how buttons, sliders and scroll
 * views react. A test queues events on the world's input, runs a frame so that the UI takes them
 * up, then reads the counters of a Probe, whose methods are called by name. MakeButton wires its
 * buttons to one shared probe; a test that must tell widgets apart also puts a probe on each of
 * them. Points are screen pixels with y up, and on the 1280 x 720 screen one UI unit is one pixel.
 */
#include "UiTestUtil.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGrid.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"

using namespace engine;
using uitest::Probe;

namespace {

class UiInput : public uitest::UiFixture {
protected:
    // A button with a background sprite and a listener that reports to the probe with the sender.
    UiButton* MakeButton(const std::string& name, Vec2 at, Object* parent = nullptr, Vec2 size = {200, 100}) {
        auto* sprite = MakeWidget<UiSprite>(name, size, at, parent);
        Object& o = sprite->gameObject();
        auto* listener = o.AddComponent<UiButtonMessage>();
        listener->message.target = &probeObject();
        listener->message.method = "Notified";
        listener->message.argument = UiArgument::Sender;
        return o.AddComponent<UiButton>();
    }
    // Creates the shared probe on first use. Until a button is made or this is called, probe is
    // null, so a test must do one of them before it reads the counters.
    Object& probeObject() {
        if (probe == nullptr) {
            probe = world.CreateObject("Receiver")->AddComponent<Probe>();
        }
        return probe->gameObject();
    }
    Probe* probe = nullptr;
};

} // namespace

// Lower spans x 490..690 and Upper 590..790, so x 640 hits both and 500 hits Lower alone. Upper is
// made later at the same depth, which puts it on top.
TEST_F(UiInput, APressOnOverlappingWidgetsReachesTheTopOneOnly) {
    UiButton* lower = MakeButton("Lower", {-50, 0});
    UiButton* upper = MakeButton("Upper", {50, 0});
    auto* lowerProbe = lower->gameObject().AddComponent<Probe>();
    auto* upperProbe = upper->gameObject().AddComponent<Probe>();
    auto* label = MakeWidget<UiLabel>("Caption", {400, 100}, {}, &upper->gameObject());
    label->text = "Fly now"; // labels let hits through to the button

    Click({640, 360}); // inside both buttons
    EXPECT_EQ(upperProbe->presses, 1);
    EXPECT_EQ(upperProbe->releases, 1);
    EXPECT_EQ(upperProbe->clicks, 1);
    EXPECT_EQ(lowerProbe->presses + lowerProbe->clicks, 0);
    EXPECT_EQ(probe->notified, 1);
    EXPECT_EQ(probe->lastSender, "Upper");

    Click({500, 360}); // the lower button alone
    EXPECT_EQ(lowerProbe->clicks, 1);
    EXPECT_EQ(probe->lastSender, "Lower");

    upper->SetIsEnabled(false);
    Click({640, 360});
    EXPECT_EQ(probe->notified, 2) << "a disabled button notifies nobody";
    EXPECT_EQ(lowerProbe->clicks, 1) << "and still covers what lies under it";
    EXPECT_FALSE(upper->isEnabled());
    ASSERT_NE(DrawList().size(), 0u);
    EXPECT_EQ(upper->GetComponent<UiSprite>()->drawColor(), upper->disabledColor);

    upper->SetIsEnabled(true);
    world.input().QueueMouseMove({640, 360});
    world.input().QueueMouseButton(0, true);
    Frame();
    world.input().QueueMouseMove({900, 600}); // released elsewhere: no click
    world.input().QueueMouseButton(0, false);
    Frame();
    EXPECT_EQ(probe->notified, 2);
    // Three presses began on Upper: the first click, the one while it was disabled, and this one.
    // Each sends its release to the widget that took the press, even when the pointer has left it.
    EXPECT_EQ(upperProbe->releases, 3);
}

// The button carries two listeners: the one from MakeButton calls Notified for the click, the one
// added here calls Changed on release. The finger slips by 5 and 2 pixels before it lifts, which
// still counts as a click.
TEST_F(UiInput, TouchesAreRoutedLikeTheMouse) {
    world.input().SetTouchSupported(true);
    UiButton* button = MakeButton("Pad", {0, 0});
    auto* listener = button->gameObject().AddComponent<UiButtonMessage>();
    listener->trigger = UiTrigger::OnRelease;
    listener->message.target = &probeObject();
    listener->message.method = "Changed";
    listener->message.argument = UiArgument::Value; // false on release
    world.input().QueueTouch(3, {640, 360}, TouchPhase::Began);
    Frame();
    // The touch id, 3, also serves as the pointer id, and it counts as on the UI only while the
    // touch lasts.
    EXPECT_TRUE(ui().IsPointerOnUi(3));
    EXPECT_TRUE(button->isPressed());
    world.input().QueueTouch(3, {645, 362}, TouchPhase::Ended);
    Frame();
    EXPECT_FALSE(ui().IsPointerOnUi(3));
    EXPECT_EQ(probe->notified, 1);
    EXPECT_EQ(probe->changes, 1);
    // lastValue starts at -1, so 0 proves that the false of the release arrived.
    EXPECT_EQ(probe->lastValue, 0.0f);
}

TEST_F(UiInput, SliderNotifiesChangesFromCodeAndFromADrag) {
    auto* track = MakeWidget<UiSprite>("Throttle", {100, 400});
    auto* slider = track->gameObject().AddComponent<UiSlider>();
    slider->direction = UiSliderDirection::BottomToTop;
    UiEventTarget target;
    target.target = &probeObject();
    target.method = "Changed";
    target.argument = UiArgument::Value;
    slider->onChange.push_back(target);
    Object* fill = Make("Fill", {0, 0}, {}, &track->gameObject());
    // The fill has no size of its own and its anchors lie on the track's bottom edge, so whatever
    // height it shows later comes from the slider.
    UiRect::Of(*fill).anchorMin = {0, 0};
    UiRect::Of(*fill).anchorMax = {1, 0};
    slider->fillRect = &UiRect::Of(*fill);

    slider->SetValue(0.25f);
    EXPECT_EQ(probe->changes, 1);
    EXPECT_FLOAT_EQ(probe->lastValue, 0.25f);
    slider->SetValue(0.25f);
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(probe->changes, 1) << "no change, and a silent set, tell nobody";
    ui().Layout();
    EXPECT_NEAR(UiRect::Of(*fill).screenRect().height, 200, 1e-3) << "the fill follows the value";

    // The track spans y 160..560 on the screen; press at a quarter, drag to three quarters.
    world.input().QueueMouseMove({640, 260});
    world.input().QueueMouseButton(0, true);
    Frame();
    // (260 - 160) / 400 = 0.25. The silent set left the value at 0.5, so this press is a real
    // change and the second one reported.
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    world.input().QueueMouseMove({640, 462}); // the first move already drags a slider
    Frame();
    // x 700 is past the track's right edge at 690, but the drag keeps hold of the slider. Only y
    // counts here: (460 - 160) / 400 = 0.75.
    world.input().QueueMouseMove({700, 460});
    Frame();
    world.input().QueueMouseButton(0, false);
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_FLOAT_EQ(probe->lastValue, 0.75f);
    // One change from SetValue, then 0.25 from the press, 0.755 and 0.75 from the two moves; the
    // release adds none.
    EXPECT_EQ(probe->changes, 4);

    // Three steps leave the values 0, 0.5 and 1, and 0.8 is nearer to 1 than to 0.5.
    slider->numberOfSteps = 3;
    slider->SetValue(0.8f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST_F(UiInput, OnClickCentresTheChosenChildInItsScrollView) {
    Object* bar = Make("MainBar", {400, 100}, {0, -200}); // screen x 440..840, centre (640, 160)
    UiRect::Of(*bar).clipChildren = true;
    auto* view = bar->AddComponent<UiScrollView>();
    Object* content = Make("Grid", {0, 0}, {}, bar);
    content->AddComponent<UiGrid>()->cellWidth = 150;
    std::vector<UiButton*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(MakeButton("Item" + std::to_string(i) + "_button", {}, content, {140, 80}));
        items.back()->gameObject().AddComponent<UiCenterOnClick>()->animated = false;
    }
    Frame(); // the grid places the items 150 apart from the view's centre

    // The button is off while the message goes out, so only the centring reacts.
    Object& third = items[3]->gameObject();
    items[3]->SetIsEnabled(false);
    // Item 3 sits 450 right of the centre, so centring it shifts the content by -450. Items 0 to 4
    // then have their centres at screen x 190, 340, 490, 640 and 790.
    third.SendMessage("OnClick");
    items[3]->SetIsEnabled(true);
    // Screen rectangles are read from the last layout, so it has to run again after the content
    // moved.
    ui().Layout();
    Vec2 centre = UiRect::Of(*bar).screenCenter();
    EXPECT_NEAR(UiRect::Of(third).screenCenter().x, centre.x, 1e-3);
    EXPECT_NEAR(UiRect::Of(third).screenCenter().y, centre.y, 1e-3);
    EXPECT_EQ(probe->notified, 0);

    Click({640 - 300, 160}); // item 1 now lies outside the view's clip: nothing takes the press
    EXPECT_EQ(probe->notified, 0);

    Object& second = items[2]->gameObject();
    second.GetComponent<UiCenterOnClick>()->animated = true;
    Click({640 - 150, 160}); // item 2, still inside the view
    EXPECT_EQ(probe->lastSender, "Item2_button");
    EXPECT_TRUE(view->isCentering());
    EXPECT_GT(std::fabs(UiRect::Of(second).screenCenter().x - centre.x), 1.0f) << "it glides";
    // The limit of 120 frames, 2 s, keeps a glide that never settles from hanging the test.
    for (int i = 0; i < 120 && view->isCentering(); ++i) {
        Frame();
    }
    EXPECT_FALSE(view->isCentering());
    ui().Layout();
    EXPECT_NEAR(UiRect::Of(second).screenCenter().x, centre.x, 1e-3);
}

// The press lands on the item, and the scroll view above it in the hierarchy takes over once the
// pointer has moved far enough.
TEST_F(UiInput, DraggingAScrollViewMovesItsContentAndCancelsTheClick) {
    Object* bar = Make("Bar", {400, 100});
    auto* view = bar->AddComponent<UiScrollView>();
    Object* content = Make("Content", {0, 0}, {}, bar);
    UiButton* item = MakeButton("Item", {}, content, {100, 80});
    (void)view;
    world.input().QueueMouseMove({640, 360});
    world.input().QueueMouseButton(0, true);
    Frame();
    world.input().QueueMouseMove({644, 360}); // under the drag threshold
    Frame();
    EXPECT_EQ(content->transform().localPosition().x, 0.0f);
    world.input().QueueMouseMove({670, 380}); // past it: the whole way counts, along x only
    Frame();
    world.input().QueueMouseButton(0, false);
    Frame();
    // 670 - 640 = 30: the 4 pixels moved under the threshold are included, and the 20 along y are
    // dropped.
    EXPECT_FLOAT_EQ(content->transform().localPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(content->transform().localPosition().y, 0.0f);
    // The item moved along with the content and now spans x 620..720, so the release at 670 is
    // still over it. Only the drag keeps this from being a click.
    EXPECT_EQ(probe->notified, 0) << "a drag is not a click";
    EXPECT_FALSE(item->isPressed());
}
