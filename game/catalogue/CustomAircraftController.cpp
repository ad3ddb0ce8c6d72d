/*
 * Builds the catalogue of aircraft and their liveries from semicolon-separated text, read either
 * from built-in resources or from the streaming-assets folder, and puts a chosen livery on an
 * aircraft's material. The aircraft list has to be loaded first, then the livery files that fill
 * each entry's paths, and only then can a livery be applied or restored. The static methods work
 * through instance and do nothing useful before Awake has set it. Streaming reads run as
 * coroutines that wait frame by frame, so their results arrive later.
 */
#include "game/catalogue/CustomAircraftController.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/Settings.h"
#include "engine/data/WebRequest.h"
#include "game/common/WorldShared.h"

#include <utility>

namespace game {

namespace {

// Line breaks count as white space, so a list may put each field on its own line.
constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
constexpr std::string_view kPng = ".png";
constexpr std::string_view kTxt = ".txt";
constexpr std::string_view kMaskName = "AIRCRAFT_NAME";

// The result is a view into s, so the text behind s has to outlive it.
std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(kWhiteSpace) - first + 1);
}

// The trimmed text split at every ";", each piece trimmed.
std::vector<std::string> Fields(std::string_view raw) {
    // Identifiers and labels are shown, stored and dumped: bytes that are not UTF-8 become U+FFFD.
    const std::string valid = engine::json::ValidUtf8(raw);
    // The views point into valid, which ends with this function; emplace_back copies each piece
    // into a string of its own.
    std::string_view text = Trim(valid);
    std::vector<std::string> fields;
    // "A; B;" gives "A", "B" and an empty field after the last separator. Empty text gives one
    // empty field, so the result is never empty.
    for (size_t start = 0;;) {
        const size_t cut = text.find(';', start);
        fields.emplace_back(
            Trim(text.substr(start, cut == std::string_view::npos ? text.npos : cut - start)));
        if (cut == std::string_view::npos) {
            return fields;
        }
        start = cut + 1;
    }
}

// The text with every occurrence of part removed.
std::string Without(std::string text, std::string_view part) {
    // After an erase the search goes on at the same position, where the following text has moved:
    // "a.png.png" becomes "a". An empty part would never let the loop end.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

// The livery file's name for an aircraft: the mask with the identifier in place of "AIRCRAFT_NAME".
std::string LiveryFileName(const std::string& prefabName) {
    std::string name = CustomAircraftController::TEXTFILE_MASK;
    // TEXTFILE_MASK has to contain kMaskName: replace throws when find returns npos.
    name.replace(name.find(kMaskName), kMaskName.size(), prefabName);
    return name;
}

// A texture as the catalogue makes them: 1 x 1 until an image arrives, filtered bilinearly, clamped at the
// edges.
std::shared_ptr<engine::Texture> NewTexture() {
    // Shared ownership lets a material, the icon list and a running download hold the same
    // texture.
    auto texture = std::make_shared<engine::Texture>(1, 1);
    texture->SetFilterMode(engine::FilterMode::Bilinear);
    texture->SetWrapMode(engine::WrapMode::Clamp);
    return texture;
}

// Every streaming-assets read goes through the web request, which serves only files inside the folder: a
// plain path becomes a file:// URL, so that nothing a list names ("..", another scheme) reads elsewhere.
std::shared_ptr<engine::WebRequest> Request(const std::string& path) {
    return engine::WebRequest::Get(path.find("://") == std::string::npos ? "file://" + path : path);
}

} // namespace

std::vector<std::string> ParseAircraftList(std::string_view text) {
    std::vector<std::string> ids = Fields(text);
    // Drops the empty fields left by doubled or trailing separators, so "Bell47;;" lists one
    // aircraft and empty text lists none.
    std::erase_if(ids, [](const std::string& id) { return id.empty(); });
    return ids;
}

std::vector<LiveryRow> ParseLiveryRows(std::string_view text) {
    const std::vector<std::string> fields = Fields(text);
    const size_t n = CustomAircraftController::TEXTFILE_FIELDS_ROW_COUNT;
    std::vector<LiveryRow> rows;
    // Empty fields are kept here, because a field's meaning comes from its place in the row. An
    // incomplete last row is dropped: with three fields to a row, seven fields give two rows, and
    // the empty field after a trailing ";" does no harm. The row length has to be at least three
    // for these reads to stay inside the list.
    for (size_t i = 0; i + n <= fields.size(); i += n) {
        rows.push_back({fields[i], fields[i + 1], fields[i + 2]});
    }
    return rows;
}

ROTOR_REFLECT_STRUCT(CustomAircraft) {
    ROTOR_FIELD(prefabName, "aircraft identifier");
    ROTOR_FIELD(fromResources, "listed by the resource aircraft list");
    ROTOR_FIELD(listOfLabels, "livery labels");
    ROTOR_FIELD(listOfLiveryIcons, "icon path per livery");
    ROTOR_FIELD(listOfLiveryTexture, "texture path per livery");
}

GAME_WORLD_SHARED(CustomAircraftController, engine::Ref<CustomAircraftController>, instance, {})

ROTOR_REFLECT(CustomAircraftController) {
    ROTOR_FIELD(listOfCustomAircraft, "the catalogue, in file order");
    ROTOR_FIELD(listOfAircraftMaterial, "one material per aircraft, named with its identifier");
    ROTOR_FIELD(listOfIconTexture, "prepared icon textures");
    ROTOR_FIELD(rootDirectory, "streaming-assets folder joined with Helicopter");
    ROTOR_METHOD(LoadTextfileInfoFromResources);
    ROTOR_METHOD(LoadTextfileInfoFromStreamingAssetsStart);
    ROTOR_METHOD(RestoreSavedAircraftsTexture);
}

void CustomAircraftController::Awake() {
    world().DontDestroyOnLoad(&gameObject());
    // The list is filled before instance is set, so the static methods never see this object with
    // its resource list still to be read.
    LoadAircraftListFromResources();
    instance() = this;
}

// Appends to the catalogue without looking for duplicates. A missing list is logged and leaves the
// entries as they were.
void CustomAircraftController::LoadAircraftListFromResources() {
    const std::string path = std::string(ROOT_DIRECTORY) + "/" + Without(std::string(AIRCRAFT_LIST), kTxt);
    std::shared_ptr<engine::TextAsset> list = engine::Resources::LoadText(path);
    if (!list) {
        engine::Log::Error("Aircraft list not found at: " + path);
        return;
    }
    for (std::string& id : ParseAircraftList(list->text)) {
        CustomAircraft entry;
        entry.prefabName = std::move(id);
        listOfCustomAircraft.push_back(std::move(entry));
    }
}

// The callback's target and name are taken by value because the coroutine outlives the call that
// started it. The message is sent only after a successful read; a failed one ends with a log entry
// alone.
engine::Routine
CustomAircraftController::LoadAircraftListFromStreamingAssets(engine::Ref<engine::Object> callbackTarget,
                                                              std::string callbackTargetFucntion) {
    // LoadTextfileInfoFromStreamingAssets builds its paths from this member, so this coroutine has
    // to have run first.
    rootDirectory = engine::streamingAssetsPath() + "/" + ROOT_DIRECTORY;
    const std::string path = rootDirectory + "/" + AIRCRAFT_LIST;
    engine::Log::Info("textfilePath: " + path);
    std::shared_ptr<engine::WebRequest> request = Request(path);
    while (!request->isDone()) {
        co_await engine::WaitForNextFrame{};
    }
    if (!request->error().empty()) {
        engine::Log::Error("Aircraft list not found at: " + path);
        co_return;
    }
    for (std::string& id : ParseAircraftList(request->text())) {
        CustomAircraft entry;
        entry.prefabName = std::move(id);
        entry.fromResources = false;
        // Added behind the entries already present. If both lists name an aircraft it appears
        // twice, and GetCustomAircraft returns the earlier entry.
        listOfCustomAircraft.push_back(std::move(entry));
    }
    // Checked after the wait, since the target may have been destroyed while the request ran.
    if (callbackTarget) {
        callbackTarget->SendMessage(callbackTargetFucntion);
    }
}

void CustomAircraftController::LoadTextfileInfoFromResources() {
    for (CustomAircraft& entry : listOfCustomAircraft) {
        const std::string folder = std::string(ROOT_DIRECTORY) + "/" + entry.prefabName;
        std::shared_ptr<engine::TextAsset> file =
            engine::Resources::LoadText(folder + "/" + Without(LiveryFileName(entry.prefabName), kTxt));
        // An aircraft without a livery file keeps the lists it had.
        if (!file) {
            continue;
        }
        // Cleared so that loading again replaces the liveries instead of adding them twice. The
        // three lists are filled together, so one index means the same livery in each.
        entry.listOfLabels.clear();
        entry.listOfLiveryIcons.clear();
        entry.listOfLiveryTexture.clear();
        for (const LiveryRow& row : ParseLiveryRows(file->text)) {
            entry.listOfLabels.push_back(row.label);
            // The texture path keeps its ".png", which GetTexture removes when it loads the
            // resource; the icon path loses it here.
            entry.listOfLiveryTexture.push_back(folder + "/" + row.texture);
            entry.listOfLiveryIcons.push_back(folder + "/" + ICONS_FOLDER + "/" + Without(row.icon, kPng));
        }
    }
}

void CustomAircraftController::LoadTextfileInfoFromStreamingAssetsStart() {
    StartCoroutine(LoadTextfileInfoFromStreamingAssets());
}

engine::Routine CustomAircraftController::LoadTextfileInfoFromStreamingAssets() {
    const bool android = engine::Application::platform() == engine::RuntimePlatform::Android;
    // Entries are read by index: the list may grow while a request runs.
    for (size_t i = 0; i < listOfCustomAircraft.size(); ++i) {
        // A copy, because a reference into the list would dangle if the list grew during the wait
        // below.
        const std::string id = listOfCustomAircraft[i].prefabName;
        const std::string folder = rootDirectory + "/" + id;
        std::shared_ptr<engine::WebRequest> request = Request(folder + "/" + LiveryFileName(id));
        while (!request->isDone()) {
            co_await engine::WaitForNextFrame{};
        }
        // The index is tested again because the list may also have shrunk during the wait. A
        // failed request leaves this aircraft's lists alone and the loop goes on with the next.
        if (!request->error().empty() || i >= listOfCustomAircraft.size()) {
            continue;
        }
        // Taken after the last wait of this round, so nothing can move the entry while the
        // reference is in use.
        CustomAircraft& entry = listOfCustomAircraft[i];
        entry.listOfLabels.clear();
        entry.listOfLiveryIcons.clear();
        entry.listOfLiveryTexture.clear();
        const std::string fileFolder =
            "file://" + engine::streamingAssetsPath() + "/" + ROOT_DIRECTORY + "/" + id;
        for (const LiveryRow& row : ParseLiveryRows(request->text())) {
            entry.listOfLabels.push_back(row.label);
            if (android) {
                entry.listOfLiveryIcons.push_back(folder + "/" + row.icon);
                entry.listOfLiveryTexture.push_back(folder + "/" + row.texture);
                engine::Log::Info("Icon: " + entry.listOfLiveryIcons.back());
                engine::Log::Info("Texture: " + entry.listOfLiveryTexture.back());
            } else {
                entry.listOfLiveryIcons.push_back(fileFolder + "/" + row.icon);
                entry.listOfLiveryTexture.push_back(fileFolder + "/" + row.texture);
            }
        }
    }
}

const std::vector<CustomAircraft>& CustomAircraftController::GetListOfCustomAircrafts() {
    // Static, so the reference returned without an instance stays valid after the call.
    static const std::vector<CustomAircraft> none;
    return instance() ? instance()->listOfCustomAircraft : none;
}

CustomAircraft* CustomAircraftController::GetCustomAircraft(const std::string& prefabName) {
    if (!instance()) {
        return nullptr;
    }
    for (CustomAircraft& entry : instance()->listOfCustomAircraft) {
        // The match is exact, including case, unlike the lookup in AircraftList. The pointer goes
        // stale when the catalogue grows, so it should not be kept.
        if (entry.prefabName == prefabName) {
            return &entry;
        }
    }
    return nullptr;
}

void CustomAircraftController::ChangeAircraftTexture(const std::string& prefabName, int indexOfTexture) {
    if (!instance()) {
        return;
    }
    std::shared_ptr<engine::Material> material;
    for (const std::shared_ptr<engine::Material>& m : instance()->listOfAircraftMaterial) {
        // The identifier may stand anywhere in the material's name, and the first hit wins: "Bell"
        // would also find a material named "Bell47".
        if (m && m->name.find(prefabName) != std::string::npos) {
            material = m;
            break;
        }
    }
    if (!material) {
        engine::Log::Error("No material found for aircraft " + prefabName);
        return;
    }
    const CustomAircraft* entry = GetCustomAircraft(prefabName);
    // Before a livery file was read, or with a number it does not list, there is no path to apply; storing
    // the number would make every later restore fail again.
    if (!entry || indexOfTexture < 0 ||
        indexOfTexture >= static_cast<int>(entry->listOfLiveryTexture.size())) {
        engine::Log::Error("No livery " + std::to_string(indexOfTexture) + " listed for aircraft " +
                           prefabName);
        return;
    }
    // Stored one higher than the index, so that 0 can mean that nothing was chosen: livery 0 is
    // saved as 1, and RestoreSavedAircraftsTexture subtracts the 1 again.
    engine::Settings::SetInt(SAVED_TEXTURE + prefabName, indexOfTexture + 1);
    const std::string& path = entry->listOfLiveryTexture[static_cast<size_t>(indexOfTexture)];
    if (entry->fromResources) {
        material->mainTexture = GetTexture(path);
    } else {
        // The material gets the 1 x 1 texture at once and the download fills that same object
        // later. If the download fails, the small texture stays.
        std::shared_ptr<engine::Texture> texture = NewTexture();
        GetTexture(texture, path);
        material->mainTexture = std::move(texture);
    }
}

// Needs the livery paths to be loaded, since ChangeAircraftTexture refuses a number that is not
// listed. A refused number remains stored and is tried again at the next restore.
void CustomAircraftController::RestoreSavedAircraftsTexture() {
    if (!instance()) {
        return;
    }
    // By index and by copy: applying a livery never changes the catalogue, but stays safe if it did.
    for (size_t i = 0; i < instance()->listOfCustomAircraft.size(); ++i) {
        const std::string id = instance()->listOfCustomAircraft[i].prefabName;
        const int stored = engine::Settings::GetInt(SAVED_TEXTURE + id);
        if (stored > 0) {
            ChangeAircraftTexture(id, stored - 1);
        }
    }
}

// Returns null when the image is missing, and ChangeAircraftTexture then assigns that null to the
// material.
std::shared_ptr<engine::Texture> CustomAircraftController::GetTexture(const std::string& path) {
    const std::string resource = Without(path, kPng);
    std::shared_ptr<engine::Texture> texture = engine::Resources::Load<engine::Texture>(resource);
    if (!texture) {
        engine::Log::Error("Image not found: " + resource);
    }
    return texture;
}

void CustomAircraftController::GetTexture(const std::shared_ptr<engine::Texture>& texture2D,
                                          const std::string& texturePath) {
    // The coroutine runs on the instance, so without one the texture keeps its present content.
    if (instance() && texture2D) {
        instance()->StartCoroutine(instance()->DownloadTexture(texture2D, texturePath));
    }
}

// Holding the texture by value keeps it alive until the image arrives, even if its other owners
// have let go by then.
engine::Routine CustomAircraftController::DownloadTexture(std::shared_ptr<engine::Texture> texture,
                                                          std::string url) {
    std::shared_ptr<engine::WebRequest> request = Request(url);
    while (!request->isDone()) {
        co_await engine::WaitForNextFrame{};
    }
    if (!request->error().empty()) {
        engine::Log::Error(request->error());
        co_return;
    }
    std::string error;
    const auto bytes = request->bytes();
    // Fills the texture in place, so whatever already uses it shows the image without being
    // assigned again.
    if (!texture->LoadImage(bytes.data(), bytes.size(), error)) {
        engine::Log::Error(url + ": " + error);
    }
}

std::vector<std::shared_ptr<engine::Texture>> CustomAircraftController::CreateTextureBuffer(int bufferSize) {
    std::vector<std::shared_ptr<engine::Texture>> buffer;
    for (int i = 0; i < bufferSize; ++i) {
        buffer.push_back(NewTexture());
    }
    if (instance()) {
        // The vector is copied but the textures are shared: an image loaded through the returned
        // buffer also appears in listOfIconTexture. Each call replaces the previous buffer there,
        // and a size of 0 or less empties it.
        instance()->listOfIconTexture = buffer;
    }
    return buffer;
}

} // namespace game
