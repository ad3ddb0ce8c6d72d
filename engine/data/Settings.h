#pragma once
// The key/value settings store: whole numbers, reals and texts by key, kept in memory and flushed to
// settings.json in the user's data folder: the folder given to SetDataDir (the runner's --data-dir), else
// $ROTORCITY_DATA_DIR, else $XDG_DATA_HOME/rotorcity, else ~/.local/share/rotorcity. The file is read on
// first use and written by Save() and when the application quits. A flush never leaves a broken file: it
// writes a temporary file beside it, syncs it, renames it over the old one and syncs the folder. A file that
// cannot be read is moved aside to settings.json.corrupt-<n> with an error line, and the store starts empty.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    // The value stored under key, or defaultValue when the key is absent or holds another kind of value.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // Stores a value under key, replacing whatever it held; written to disk at the next flush.
    static void SetInt(std::string_view key, int value);
    // Reals must be finite: NaN and infinities are refused with an error line.
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the store to disk if it changed since the last flush; false, with an error line, when it cannot.
    static bool Save();

    // From now on the store holds values (an object as the file's "values") and changes stay in memory: Save
    // and the flush at quit write nothing until EndIsolated (a replay runs on the settings it was recorded
    // with and stores nothing). Pending changes are flushed first. False, changing nothing, with error set
    // when values is not such an object.
    static bool BeginIsolated(const nlohmann::json& values, std::string& error);
    // Forgets the isolated values; the store reads its file again on next use.
    static void EndIsolated();
    // True between BeginIsolated and EndIsolated.
    static bool isolated();

    // Uses another data folder from now on: pending changes are flushed to the old one first, and the store
    // is read again from the new one on next use. An empty text goes back to the environment's folder.
    static void SetDataDir(std::string dir);
    // The folder and the file the store uses.
    static std::string dataDir();
    static std::string filePath();
    // Every key and value as one JSON object, keys sorted (for the runner's dumps).
    static nlohmann::json ToJson();
};

} // namespace engine
