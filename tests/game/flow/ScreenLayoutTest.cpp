// The hangar, its help panel, the flight HUD with a hint and the completion labels, and the pause menu of the
// real main scene, laid out at every window size the game is made for: no two texts, buttons, pads or
// instrument views on screen overlap, none leaves the screen, every text fits its box and none is too small
// to read. scripts/layout_shots.sh takes pictures of the same screens with the runner's screenshot action.

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenImage.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiWidget.h"
#include "game/flow/GameController.h"
#include "game/flow/HelpMenuController.h"
#include "game/flow/PauseController.h"
#include "game/missions/MissionCompleteLabel.h"
#include "game/missions/PlayerInfosHud.h"
#include "game/toolkit/UIBitmapFont.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30;
// The smallest text the smallest phone screens show, pixels of em size.
constexpr float kSmallestText = 6;
// Above the smallest screens text grows with the window: at least this share of the screen height.
constexpr float kTextShareOfHeight = 1.0f / 70;
// Rounding of laid-out edges, pixels: boxes that only touch do not overlap.
constexpr float kEdge = 0.5f;

struct Size {
    const char* name; // reads as a sentence
    int width;        // pixels
    int height;       // pixels
    bool phone;       // touch controls instead of the mouse and keyboard
};
// Printed by its name in test listings.
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.name;
}

// Something drawn on screen that must stand clear of the others.
struct Item {
    std::string name;             // the object's path in the scene
    const engine::Object* object; // for telling parents from children
    engine::Rect rect;            // on screen, pixels
};

std::string PathOf(const engine::Object& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

bool Within(const engine::Object& inner, const engine::Object& outer) {
    for (const engine::Transform* t = &inner.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &outer) {
            return true;
        }
    }
    return false;
}

engine::Rect Intersection(const engine::Rect& a, const engine::Rect& b) {
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    const float w = std::min(a.xMax(), b.xMax()) - x;
    const float h = std::min(a.yMax(), b.yMax()) - y;
    return {x, y, std::max(0.0f, w), std::max(0.0f, h)};
}

class ScreenLayout : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        dataDir =
            std::filesystem::temp_directory_path() / ("rotorcity-layout-" + std::string(GetParam().name));
        std::filesystem::create_directories(dataDir);
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::Settings::SetDataDir(dataDir.string());
        engine::Settings::DeleteAll();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        engine::Application::SetPlatform(GetParam().phone ? engine::RuntimePlatform::Android
                                                          : engine::RuntimePlatform::Headless);
        world.input().SetTouchSupported(GetParam().phone);
    }
    void TearDown() override {
        game::PauseController::setPause(false);
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        engine::Screen::SetSize(480, 320);
        engine::Settings::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            world.Frame(kFrame);
        }
    }

    // Every visible text, button, slider, touch pad and instrument view, as laid out now; texts that do not
    // fit their box or are too small to read are reported on the way.
    std::vector<Item> Visible(const std::string& screen) {
        engine::UiSystem& ui = world.GetSystem<engine::UiSystem>();
        ui.Layout();
        const float smallest = std::max(kSmallestText, GetParam().height * kTextShareOfHeight);
        std::vector<Item> items;
        for (engine::UiRect* r : world.FindObjectsOfType<engine::UiRect>()) {
            const engine::Object& o = r->gameObject();
            if (!o.activeInHierarchy() || !r->root() || r->groupAlpha() < 0.05f) {
                continue;
            }
            const auto* label = o.GetComponent<engine::UiLabel>();
            const auto* bitmap = o.GetComponent<game::UIBitmapFont>();
            const auto* button = o.GetComponent<engine::UiButton>();
            const auto* slider = o.GetComponent<engine::UiSlider>();
            const bool text = label && label->enabled() && !label->text.empty() && label->color.a > 0.05f;
            const bool bitmapText = bitmap && !bitmap->text().empty();
            // A button counts when it shows: its own picture is drawn (a hidden fire button is not).
            const auto* picture = o.GetComponent<engine::UiWidget>();
            const bool shown = picture && picture->enabled() && picture->color.a > 0.05f;
            const bool control = shown && ((button && button->enabled()) || (slider && slider->enabled()));
            if (!text && !bitmapText && !control) {
                continue;
            }
            engine::Rect rect = r->screenRect();
            if (r->clipped()) {
                rect = Intersection(rect, r->clip());
                if (rect.width < 1 || rect.height < 1) {
                    continue; // scrolled out of its view
                }
            }
            items.push_back({PathOf(o), &o, rect});
            if (text) {
                const float pixelsPerUnit = r->screenRect().height / std::max(1.0f, r->size().y);
                const engine::Vec2 measured = label->MeasureText(ui);
                EXPECT_LE(measured.x, r->size().x + 1)
                    << screen << ": \"" << label->text << "\" is wider than its box " << items.back().name;
                EXPECT_GE(label->fontSize * pixelsPerUnit, smallest)
                    << screen << ": \"" << label->text << "\" is too small to read, " << items.back().name;
            }
        }
        const engine::Rect whole{0, 0, static_cast<float>(GetParam().width),
                                 static_cast<float>(GetParam().height)};
        for (engine::ScreenImage* image : world.FindObjectsOfType<engine::ScreenImage>()) {
            const engine::Rect rect = image->GetScreenRect();
            // Invisible touch areas lie over what they belong to (the minimap's zoom toggle).
            if (image->gameObject().activeInHierarchy() && image->enabled() && image->color.a > 0.05f &&
                (rect.width < whole.width || rect.height < whole.height)) {
                items.push_back({PathOf(image->gameObject()), &image->gameObject(), rect});
            }
        }
        for (engine::Camera* camera : world.FindObjectsOfType<engine::Camera>()) {
            const engine::Rect rect = camera->pixelRect();
            if (camera->gameObject().activeInHierarchy() && camera->enabled() &&
                (rect.width < whole.width || rect.height < whole.height)) {
                items.push_back({PathOf(camera->gameObject()), &camera->gameObject(), rect});
            }
        }
        return items;
    }

    // No two items overlap and none leaves the screen; only those under `panel` when one is given (a panel
    // that covers what lies behind it).
    void ExpectClear(const std::string& screen, const engine::Object* panel = nullptr) {
        std::vector<Item> items = Visible(screen);
        if (panel) {
            items.erase(std::remove_if(items.begin(), items.end(),
                                       [&](const Item& item) { return !Within(*item.object, *panel); }),
                        items.end());
        }
        EXPECT_FALSE(items.empty()) << screen;
        const float w = static_cast<float>(GetParam().width);
        const float h = static_cast<float>(GetParam().height);
        for (size_t i = 0; i < items.size(); ++i) {
            const engine::Rect& a = items[i].rect;
            EXPECT_TRUE(a.x > -kEdge && a.y > -kEdge && a.xMax() < w + kEdge && a.yMax() < h + kEdge)
                << screen << ": " << items[i].name << " leaves the screen (" << a.x << ", " << a.y << ", "
                << a.width << " x " << a.height << ")";
            for (size_t j = i + 1; j < items.size(); ++j) {
                if (Within(*items[i].object, *items[j].object) ||
                    Within(*items[j].object, *items[i].object)) {
                    continue; // a button's own label
                }
                const engine::Rect both = Intersection(a, items[j].rect);
                EXPECT_FALSE(both.width > kEdge && both.height > kEdge)
                    << screen << ": " << items[i].name << " overlaps " << items[j].name << " by "
                    << both.width << " x " << both.height << " px";
            }
        }
    }

    std::filesystem::path dataDir;
    engine::World world;
};

TEST_P(ScreenLayout, NothingOverlapsOrLeavesTheScreenInTheHangarTheFlightAndThePauseMenu) {
    engine::SceneManager::LoadScene("Main");
    Run(2);
    game::GameController* controller = game::GameController::instance().Get();
    ASSERT_NE(controller, nullptr);
    // The replay button as the hangar shows it once a flight has been recorded.
    engine::Object* replay = world.FindIncludingInactive("ButtonReplay");
    ASSERT_NE(replay, nullptr);
    replay->SetActive(true);
    world.Frame(kFrame);
    ExpectClear("hangar");

    auto* help = world.FindObjectOfType<game::HelpMenuController>();
    ASSERT_TRUE(help && help->helpMenu);
    help->helpMenu->SetActive(true);
    world.Frame(kFrame);
    ExpectClear("help", help->helpMenu.Get());
    help->helpExit();

    controller->OnButtonFlyNowClicked();
    Run(4);
    ASSERT_NE(game::PauseController::instance().Get(), nullptr);
    ExpectClear("flight");

    auto* hint = world.FindObjectOfType<game::PlayerInfosHud>();
    auto* complete = world.FindObjectOfType<game::MissionCompleteLabel>();
    ASSERT_TRUE(hint && complete);
    hint->setPersistentText("Land gently on the pad under the spotlight");
    complete->setEnable(true);
    world.Frame(kFrame);
    ExpectClear("a hint and the completion labels");
    hint->disableAll();
    complete->setEnable(false);

    game::PauseController::EnablePause();
    world.Frame(kFrame);
    ExpectClear("pause menu", game::PauseController::instance()->pauseMenu.Get());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenLayout,
    ::testing::Values(Size{"Desktop1280x720", 1280, 720, false}, Size{"Desktop1920x1080", 1920, 1080, false},
                      Size{"Desktop2560x1440", 2560, 1440, false}, Size{"Desktop1024x768", 1024, 768, false},
                      Size{"Phone480x320", 480, 320, true}),
    [](const ::testing::TestParamInfo<Size>& info) { return std::string(info.param.name); });

} // namespace
