// Renders the pictures the game makes from its own models and city, offscreen through the engine's renderer:
//   - the main-bar icons, one per aircraft of Helicopter/AircraftList.txt, drawn from its hangar model
//     (Helicopter/Hangar/<ID>) and packed into the sprite atlas Helicopter/Icons/MainBar as "icon_" +
//     identifier;
//   - the desktop icon of the installed game, a Bell 206 on a rounded square, dist/rotorcity.png (256 x 256),
//     alone with --app-icon FILE;
//   - the minimap picture of the city of a seed with the main scene's helipads in place, straight down over
//     the 8750 x 8750 m area with north (+z) up, World/CityMap.png.
// Usage: rotor_content [--assets DIR] [--seed N]    (defaults: the source tree's assets, seed 1)
//        rotor_content --app-icon FILE

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/world/CityGenerator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kIconWidth = 240;      // pixels, the main-bar button's 3:2 shape
constexpr int kIconHeight = 160;     // pixels
constexpr int kIconColumns = 4;      // icons per row of the atlas
constexpr int kAppIconSize = 256;    // desktop icon edge, pixels
constexpr float kAppIconCorner = 40; // radius of its rounded corners, pixels
constexpr int kMapSize = 1024;       // minimap picture edge, pixels
constexpr int kLoadingWidth = 1024;  // loading picture, pixels (16:9; drawn over 1280 x 720 UI units)
constexpr int kLoadingHeight = 576;

// A world that draws into an offscreen target of the given size, with a sun and soft ambient light.
struct Stage {
    World world;
    OffscreenRenderer* gl = nullptr;

    Stage(int width, int height, std::string& error) {
        Screen::SetSize(width, height);
        RenderSettings::Reset();
        RenderSettings::ambientLight = Color{0.5f, 0.52f, 0.56f, 1};
        auto offscreen = OffscreenRenderer::Create(width, height, error);
        if (!offscreen) {
            return;
        }
        gl = offscreen.get();
        world.GetSystem<RenderSystem>().SetBackend(std::move(offscreen));
        Object* sun = world.CreateObject("Sun");
        sun->AddComponent<Light>()->intensity = 0.95f;
        sun->transform().SetRotation(Quat::Euler(50, -35, 0));
    }

    Camera* MakeCamera(const Vec3& at, const Quat& rotation, Color background) {
        Object* eye = world.CreateObject("Camera");
        eye->SetTag("MainCamera");
        eye->transform().SetPositionAndRotation(at, rotation);
        auto* c = eye->AddComponent<Camera>();
        c->clearFlags = ClearFlags::SolidColor;
        c->backgroundColor = background;
        return c;
    }

    Image Draw() {
        world.Frame(1.0f / 30);
        return gl->ReadPixels();
    }
};

std::vector<std::string> AircraftList() {
    std::vector<std::string> out;
    auto text = Resources::LoadText("Helicopter/AircraftList");
    if (!text) {
        return out;
    }
    std::stringstream in(text->text);
    std::string field;
    while (std::getline(in, field, ';')) {
        const size_t a = field.find_first_not_of(" \t\r\n");
        const size_t b = field.find_last_not_of(" \t\r\n");
        if (a != std::string::npos) {
            out.push_back(field.substr(a, b - a + 1));
        }
    }
    return out;
}

std::string Upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// The hangar model seen from ahead and to its left, a little above, framed to fill a picture of the given
// size.
bool RenderIcon(const std::string& id, int width, int height, Image& out, std::string& error) {
    Stage stage(width, height, error);
    if (!stage.gl) {
        return false;
    }
    Object* model = Resources::LoadTemplate("Helicopter/Hangar/" + Upper(id), &error);
    if (!model) {
        return false;
    }
    Object* shown = stage.world.Instantiate(*model);
    // Framed on the airframe ("Body"); rotor tips may leave the picture.
    Transform* body = shown->transform().Find("Body");
    auto* shell = body ? body->gameObject().GetComponent<MeshRenderer>() : nullptr;
    if (!shell) {
        error = "the hangar model has no Body";
        return false;
    }
    const Bounds b = shell->bounds();
    const Quat view = Quat::Euler(18, 215, 0);
    const float reach = b.extents.Length();
    const float fov = 30;
    // Framed for the main bar's 3:2 buttons; a narrower picture steps back so that the airframe still fits.
    const float narrower = std::max(1.0f, static_cast<float>(kIconWidth * height) / (kIconHeight * width));
    const float distance = reach / std::tan(fov * 0.5f * kDeg2Rad) * 0.75f * narrower;
    Camera* cam =
        stage.MakeCamera(b.center - view * Vec3::Forward() * distance, view, Color{0.16f, 0.22f, 0.3f, 1});
    cam->fieldOfView = fov;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = distance * 3;
    out = stage.Draw();
    return !out.empty();
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path);
    f << text;
    return static_cast<bool>(f);
}

bool RenderIcons(const std::string& assets) {
    const std::vector<std::string> ids = AircraftList();
    if (ids.empty()) {
        Log::Error("rotor_content: no aircraft in Helicopter/AircraftList.txt");
        return false;
    }
    const int rows = (static_cast<int>(ids.size()) + kIconColumns - 1) / kIconColumns;
    Image atlas(kIconColumns * kIconWidth, rows * kIconHeight, Color{0, 0, 0, 0});
    std::string sprites;
    for (size_t i = 0; i < ids.size(); ++i) {
        Image icon;
        std::string error;
        if (!RenderIcon(ids[i], kIconWidth, kIconHeight, icon, error)) {
            Log::Error("rotor_content: icon of " + ids[i] + ": " + error);
            return false;
        }
        // Rows of the atlas run top to bottom; image rows count from the bottom.
        const int x0 = static_cast<int>(i) % kIconColumns * kIconWidth;
        const int y0 = (rows - 1 - static_cast<int>(i) / kIconColumns) * kIconHeight;
        for (int y = 0; y < kIconHeight; ++y) {
            for (int x = 0; x < kIconWidth; ++x) {
                atlas.SetPixel(x0 + x, y0 + y, icon.GetPixel(x, y));
            }
        }
        char entry[160];
        std::snprintf(entry, sizeof entry, "%s\t\t{\"name\": \"icon_%s\", \"rect\": [%d, %d, %d, %d]}",
                      i == 0 ? "" : ",\n", ids[i].c_str(), x0, y0, kIconWidth, kIconHeight);
        sprites += entry;
    }
    std::string error;
    const std::string folder = assets + "/Resources/Helicopter/Icons/";
    std::filesystem::create_directories(folder);
    if (!WritePng(folder + "MainBar.png", atlas, error)) {
        Log::Error("rotor_content: " + error);
        return false;
    }
    const std::string json =
        "{\n\t\"comment\": \"The main-bar icons of the aircraft, rendered from their hangar models "
        "by tools/RenderContent.cpp.\",\n\t\"texture\": \"Helicopter/Icons/MainBar\",\n"
        "\t\"sprites\": [\n" +
        sprites + "\n\t]\n}\n";
    return WriteText(folder + "MainBar.atlas.json", json);
}

// The desktop icon: the Bell 206's hangar model on the icons' blue, the corners cut round and clear.
bool RenderAppIcon(const std::string& path) {
    Image icon;
    std::string error;
    if (!RenderIcon("Bell206", kAppIconSize, kAppIconSize, icon, error)) {
        Log::Error("rotor_content: desktop icon: " + error);
        return false;
    }
    const float inner = kAppIconSize * 0.5f - kAppIconCorner;
    for (int y = 0; y < kAppIconSize; ++y) {
        for (int x = 0; x < kAppIconSize; ++x) {
            // Distance outside the rounded square, pixels; one pixel of soft edge.
            const float dx = std::max(std::fabs(x + 0.5f - kAppIconSize * 0.5f) - inner, 0.0f);
            const float dy = std::max(std::fabs(y + 0.5f - kAppIconSize * 0.5f) - inner, 0.0f);
            const float outside = std::sqrt(dx * dx + dy * dy) - kAppIconCorner;
            Color c = icon.GetPixel(x, y);
            c.a = std::clamp(0.5f - outside, 0.0f, 1.0f);
            icon.SetPixel(x, y, c);
        }
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!WritePng(path, icon, error)) {
        Log::Error("rotor_content: " + error);
        return false;
    }
    return true;
}

// The city of a seed with the main scene's helipads in place, so that it clears the same ground around them
// as in the game: the scene file is built asleep into a scene of its own (nothing in it wakes or resolves),
// the pads are copied out and the rest is unloaded. Null when the scene file cannot be read.
game::CityGenerator* BuildCity(Stage& stage, const std::string& assets, int seed) {
    Scene& mainScene = stage.world.CreateScene("Main");
    {
        SceneBuilder main(stage.world, &mainScene);
        if (!main.ReadFile(assets + "/Scenes/Main.json")) {
            return nullptr;
        }
        main.Build();
        std::function<void(const Transform&)> copyPads = [&](const Transform& t) {
            if (t.Find("PivotHelipad")) {
                stage.world.Instantiate(t.gameObject(), t.position(), t.rotation())->SetActive(true);
                return;
            }
            for (const Transform* child : t.children()) {
                copyPads(*child);
            }
        };
        for (const Object* root : main.roots()) {
            copyPads(root->transform());
        }
    }
    stage.world.UnloadScene(mainScene);
    Object* gen = stage.world.CreateObject("CityGenerator");
    gen->SetActive(false);
    auto* city = gen->AddComponent<game::CityGenerator>();
    city->seed = seed;
    gen->SetActive(true);
    return city;
}

bool RenderMap(const std::string& assets, int seed) {
    std::string error;
    Stage stage(kMapSize, kMapSize, error);
    if (!stage.gl) {
        Log::Error("rotor_content: " + error);
        return false;
    }
    game::CityGenerator* city = BuildCity(stage, assets, seed);
    if (!city) {
        return false;
    }
    const float half = city->citySize * 0.5f;
    Camera* cam = stage.MakeCamera({0, 3000, 0}, Quat::Euler(90, 0, 0), Color{0.35f, 0.5f, 0.3f, 1});
    cam->orthographic = true;
    cam->orthographicSize = half;
    cam->nearClipPlane = 10;
    cam->farClipPlane = 4000;
    const Image map = stage.Draw();
    if (!WritePng(assets + "/Resources/World/CityMap.png", map, error)) {
        Log::Error("rotor_content: " + error);
        return false;
    }
    return true;
}

// The loading screen's picture: a Bell 206 over the downtown plaza with the city behind it in the haze.
bool RenderLoadingPicture(const std::string& assets, int seed) {
    std::string error;
    Stage stage(kLoadingWidth, kLoadingHeight, error);
    if (!stage.gl) {
        Log::Error("rotor_content: " + error);
        return false;
    }
    if (!BuildCity(stage, assets, seed)) {
        return false;
    }
    Object* model = Resources::LoadTemplate("Helicopter/Hangar/BELL206", &error);
    if (!model) {
        Log::Error("rotor_content: " + error);
        return false;
    }
    // The camera hangs above the plaza looking down a street; the helicopter crosses the view close to it,
    // left of centre, its nose to the right and a little towards the camera, banking into a turn.
    const Vec3 eye{48.5f, 88, 88.5f};
    const Quat look = Quat::Euler(10, 152, 0);
    stage.world.Instantiate(*model, eye + look * Vec3{-3.2f, -1.6f, 15}, Quat::Euler(-3, 262, -9));
    const Color haze{0.62f, 0.72f, 0.84f, 1};
    RenderSettings::fog = true;
    RenderSettings::fogColor = haze;
    RenderSettings::fogStartDistance = 200;
    RenderSettings::fogEndDistance = 1800;
    Camera* cam = stage.MakeCamera(eye, look, haze);
    cam->fieldOfView = 50;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 3000;
    const Image picture = stage.Draw();
    const std::string folder = assets + "/Resources/UI/";
    if (!WritePng(folder + "LoadingPicture.png", picture, error)) {
        Log::Error("rotor_content: " + error);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string assets = ROTOR_ASSETS_DIR;
    std::string appIcon = ROTOR_APP_ICON;
    bool appIconOnly = false;
    int seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::atoi(argv[++i]);
        } else if (arg == "--app-icon" && i + 1 < argc) {
            appIcon = argv[++i];
            appIconOnly = true;
        } else {
            std::fprintf(stderr, "usage: rotor_content [--assets DIR] [--seed N] | --app-icon FILE\n");
            return 2;
        }
    }
    Application::SetAssetsPath(assets);
    if (appIconOnly) {
        return RenderAppIcon(appIcon) ? 0 : 1;
    }
    const bool ok = RenderIcons(assets) && RenderAppIcon(appIcon) && RenderMap(assets, seed) &&
                    RenderLoadingPicture(assets, seed);
    return ok ? 0 : 1;
}
