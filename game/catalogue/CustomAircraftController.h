#pragma once
// The catalogue of flyable aircraft and their liveries (paint schemes). The aircraft list file names the
// aircraft the hangar offers, in main-bar order; one livery file per aircraft lists its liveries as rows of
// icon, texture and label. Both come from the packed resources (read at once) or from the streaming-assets
// folder (read through a web request on later frames). A livery is applied to the aircraft's material, and
// the choice is remembered per aircraft in the stored settings under "SAVED_TEXTURE" + identifier.
//
// The two parsers are plain functions of the file's text, so that anything a file holds can be fed to them.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One flyable aircraft and its liveries; the three livery lists run in parallel, one place per livery.
struct CustomAircraft {
    ROTOR_STRUCT(CustomAircraft)
    std::string prefabName;                     // aircraft identifier ("Bell47")
    bool fromResources = true;                  // listed by the resource aircraft list, not streaming assets
    std::vector<std::string> listOfLabels;      // livery labels ("Trainer")
    std::vector<std::string> listOfLiveryIcons; // icon path per livery (resource path or URL)
    std::vector<std::string> listOfLiveryTexture; // texture path per livery (resource path or URL)
};

// One row of a livery file: three fields.
struct LiveryRow {
    std::string icon;    // icon image file name, with ".png"
    std::string texture; // texture image file name, with ".png"
    std::string label;   // what the player reads
};

// The identifiers of an aircraft list: the text trimmed, split at every ";", each piece trimmed, empty
// pieces skipped; bytes that are not UTF-8 (in both readers) read as U+FFFD.
std::vector<std::string> ParseAircraftList(std::string_view text);
// The liveries of a livery file: the text trimmed, split at every ";" into trimmed fields (empty ones
// kept), read in rows of three; an incomplete last row is ignored.
std::vector<LiveryRow> ParseLiveryRows(std::string_view text);

class CustomAircraftController : public engine::Behaviour {
    ROTOR_COMPONENT(CustomAircraftController, engine::Behaviour)
public:
    static constexpr const char* ROOT_DIRECTORY = "Helicopter";                // folder of both files
    static constexpr const char* AIRCRAFT_LIST = "AircraftList.txt";           // the aircraft list file
    static constexpr const char* ICONS_FOLDER = "Icons";                       // icons' resource sub-folder
    static constexpr const char* TEXTFILE_MASK = "AIRCRAFT_NAME-Textures.txt"; // livery file name
    static constexpr const char* SAVED_TEXTURE = "SAVED_TEXTURE";              // prefix of the stored key
    static constexpr int TEXTFILE_FIELDS_ROW_COUNT = 3;                        // fields per livery row

    static engine::Ref<CustomAircraftController>& instance(); // the one catalogue, set at creation

    std::vector<CustomAircraft> listOfCustomAircraft; // the catalogue, in file order
    // One material per aircraft; a material belongs to the aircraft whose identifier its name contains.
    std::vector<std::shared_ptr<engine::Material>> listOfAircraftMaterial;
    std::vector<std::shared_ptr<engine::Texture>> listOfIconTexture; // prepared icon textures
    std::string rootDirectory; // streaming-assets folder joined with "Helicopter", set by the list loader

    // The catalogue of instance; empty when there is none.
    static const std::vector<CustomAircraft>& GetListOfCustomAircrafts();
    // The entry whose identifier equals prefabName exactly, or null.
    static CustomAircraft* GetCustomAircraft(const std::string& prefabName);
    // Applies livery indexOfTexture (from 0) to the aircraft's material and stores indexOfTexture + 1.
    static void ChangeAircraftTexture(const std::string& prefabName, int indexOfTexture);
    // Applies every stored livery again.
    static void RestoreSavedAircraftsTexture();
    // The texture at a resource path (".png" removed), or null with "Image not found: " + path logged.
    static std::shared_ptr<engine::Texture> GetTexture(const std::string& path);
    // Starts filling texture2D from a streaming-assets URL; on failure the request's error is logged and
    // the texture is left as it was.
    static void GetTexture(const std::shared_ptr<engine::Texture>& texture2D, const std::string& texturePath);
    // Replaces listOfIconTexture of instance by bufferSize new 1 x 1 textures and returns it.
    static std::vector<std::shared_ptr<engine::Texture>> CreateTextureBuffer(int bufferSize);

    // Reads the livery file of every catalogue entry from the resources.
    void LoadTextfileInfoFromResources();
    // Starts reading the livery files from the streaming-assets folder (after its aircraft list).
    void LoadTextfileInfoFromStreamingAssetsStart();
    // Reads the streaming-assets aircraft list, appends its aircraft and then delivers
    // callbackTargetFucntion to callbackTarget; logs "Aircraft list not found at: " + path without a text.
    engine::Routine LoadAircraftListFromStreamingAssets(engine::Ref<engine::Object> callbackTarget,
                                                        std::string callbackTargetFucntion);
    // Reads the streaming-assets livery file of every catalogue entry.
    engine::Routine LoadTextfileInfoFromStreamingAssets();

    // Engine hook: survives scene loads, reads the resource aircraft list, becomes instance.
    void Awake();

private:
    void LoadAircraftListFromResources();
    engine::Routine DownloadTexture(std::shared_ptr<engine::Texture> texture, std::string url);
};

} // namespace game
