/*
 * Builds a menu from JSON text and checks that it draws, reacts to a click and passes on slider
 * values like a menu put together in code. The fixture writes an atlas file and its image into a
 * temporary assets folder and points the application there, so the sprite is loaded from disk.
 * SceneBuilder first reads the text and then has to be finished before the widgets are used. After
 * that the test follows the data through the draw list, a click and the slider's listener.
 */
#include "UiTestUtil.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/render/Image.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiSlider.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;

namespace {

// A menu written as a data file: a button with a sprite from an atlas, a caption and a listener, and a slider
// whose fill and listeners are references into the file.
const char* const kMenu = R"({"objects": [{"name": "Root", "components": [{"type": "UiRoot"}], "children": [
  {"name": "Receiver", "components": [{"type": "Probe"}]},
  {"name": "Bell47_button", "position": [0, -200, 0], "components": [
    {"type": "UiRect", "sizeDelta": [200, 100]},
    {"type": "UiSprite", "atlas": "UI/Menu", "spriteName": "icon_Bell47", "color": [1, 1, 1, 0.5]},
    {"type": "UiButton"},
    {"type": "UiButtonMessage", "trigger": "OnClick",
     "message": {"target": "Root/Receiver", "method": "Notified", "argument": "Sender"}}],
   "children": [{"name": "LabelFlight", "components": [
     {"type": "UiLabel", "text": "1", "alignment": "UpperCenter", "fontSize": 18}]}]},
  {"name": "Throttle", "components": [
    {"type": "UiRect", "sizeDelta": [60, 300]},
    {"type": "UiSlider", "direction": "BottomToTop", "fillRect": "Root/Throttle/Fill",
     "onChange": [{"target": "Root/Receiver", "method": "Changed", "argument": "Value"}]}],
   "children": [{"name": "Fill", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 0]}]}]}
]}]})";

// Sets up the assets folder for one test. The assets path is process-wide, so the old one is kept
// and put back before the folder is deleted.
class UiData : public uitest::UiFixture {
protected:
    UiData() {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        assets = std::filesystem::temp_directory_path() / ("rotor_ui_data_" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets / "Resources/UI");
        // The sprite covers the left half of the 64 x 64 image, which gives the texture width of
        // 0.5 checked below. The stream is a temporary and closes the file right here.
        std::ofstream(assets / "Resources/UI/Menu.atlas.json")
            << R"({"texture": "UI/MenuImage", "sprites": [{"name": "icon_Bell47", "rect": [0, 0, 32, 64]}]})";
        std::string error;
        EXPECT_TRUE(
            WritePng((assets / "Resources/UI/MenuImage.png").string(), Image(64, 64, Color::Green()), error))
            << error;
        previous = Application::assetsPath();
        Application::SetAssetsPath(assets.string());
    }
    ~UiData() override {
        Application::SetAssetsPath(previous);
        std::filesystem::remove_all(assets);
    }
    std::filesystem::path assets;
    std::string previous;
};

} // namespace

TEST_F(UiData, WidgetsBuiltFromADataFileWorkLikeWidgetsBuiltInCode) {
    LogCapture log;
    // Keeps the load quiet on stderr; the captured log is still printed if a check fails.
    Log::SetEchoToStderr(false);
    SceneBuilder builder(world, world.activeScene());
    ASSERT_TRUE(builder.ReadText(kMenu, "Menu.json"));
    // The slider refers to its own child Fill, which stands later in the text, so such references
    // can be settled only once the whole file is read. The error count is therefore checked after
    // this call.
    builder.Finish();
    Log::SetEchoToStderr(true);
    EXPECT_EQ(builder.errorCount(), 0) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();

    Object* button = world.Find("Root/Bell47_button");
    ASSERT_NE(button, nullptr);
    auto* sprite = button->GetComponent<UiSprite>();
    // ASSERT, because the atlas is dereferenced in the checks that follow.
    ASSERT_TRUE(sprite->atlas);
    EXPECT_NE(sprite->sprite(), nullptr) << "the atlas came through the resource loaders";
    ASSERT_TRUE(sprite->atlas->texture);
    EXPECT_EQ(sprite->atlas->texture->width(), 64);
    EXPECT_EQ(button->transform().Find("LabelFlight")->gameObject().GetComponent<UiLabel>()->alignment,
              TextAnchor::UpperCenter);

    // The root under test is the one from the file, so the fixture's pointer is set to it before
    // drawing and clicking.
    root = world.FindObjectOfType<UiRoot>();
    auto* probe = world.Find("Root/Receiver")->GetComponent<uitest::Probe>();
    std::vector<UiQuad> quads = DrawList();
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].texture, sprite->atlas->texture.get());
    EXPECT_FLOAT_EQ(quads[0].uv.width, 0.5f);
    // The alpha of 0.5 comes from the sprite's color in the file.
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
    // The button sits 200 below the centre of a 1280 x 720 screen: x is 640 and y is 360 - 200 =
    // 160.
    Click({640, 160});
    EXPECT_EQ(probe->notified, 1);
    EXPECT_EQ(probe->lastSender, "Bell47_button");

    auto* slider = world.Find("Root/Throttle")->GetComponent<UiSlider>();
    // The listener is called within SetValue: no frame runs before its value is checked.
    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(probe->lastValue, 0.5f);
    // The fill's size is brought up to date by the layout. At a value of 0.5 it takes half of the
    // slider's height of 300, which is 150.
    ui().Layout();
    EXPECT_NEAR(UiRect::Of(*world.Find("Root/Throttle/Fill")).size().y, 150, 1e-3);
}
