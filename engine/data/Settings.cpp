/*
 * Keeps one process-wide map of ints, floats and strings behind static functions and mirrors it in
 * a JSON file. Getters and setters go through Loaded(), which reads the file on first use; a real
 * change marks the store dirty, and Save() encodes the map, writes it and clears the mark.
 * Changing the folder or leaving isolation does not read anything at once: it clears the loaded
 * flag, so the next access reads again. Isolation swaps in a caller's values and makes Save() a
 * no-op.
 */
#include "engine/data/Settings.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/DataFile.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

namespace engine {

namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// Save writes this number and Decode accepts no other, so raising it makes files with the old
// number count as unreadable and get moved aside.
constexpr int kFormatVersion = 1;

struct Store {
    // While false, values means nothing yet: the next Loaded() call clears it and reads the file.
    bool loaded = false;
    // True when values may differ from the file. A failed write leaves it set, so a later Save
    // tries again.
    bool dirty = false;
    bool writable = true;  // false when an unreadable file could not be moved aside: it must not be replaced
    bool isolated = false; // changes stay in memory (BeginIsolated)
    // 0 until the first load registers the flush at quit. Reloads leave it alone, so a non-zero id
    // keeps a second handler from being added.
    int quitHandler = 0;
    std::string explicitDir;
    // The transparent comparator lets find and count take a string_view without building a string.
    std::map<std::string, Value, std::less<>> values;
};

Store& S() {
    static Store store;
    return store;
}

nlohmann::json Encode(const std::map<std::string, Value, std::less<>>& values) {
    // Starting from an object makes an empty store encode as {} and not as null, which
    // DecodeValues would refuse.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        // The kind must survive the trip: DecodeValues turns JSON integers into int and JSON reals
        // into float, and Get does not convert between them.
        if (const int* i = std::get_if<int>(&value)) {
            out[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            out[key] = json::ShortestDouble(*f);
        } else {
            out[key] = std::get<std::string>(value);
        }
    }
    return out;
}

// Declared early because Decode names the file in its warnings.
fs::path SettingsFile();

// Reals the store accepts from its file: those that round to a finite float. The largest float is written
// in its shortest form (3.4028235e38), a little above FLT_MAX, so the bound is half a step beyond it.
const double kFloatRoundingLimit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);

// The "values" object of a settings document; where names the source in warnings.
bool DecodeValues(const nlohmann::json& values, const std::string& where,
                  std::map<std::string, Value, std::less<>>& out, std::string& error) {
    // Decode has checked this already; the test matters for BeginIsolated, which passes its
    // caller's JSON straight in.
    if (!values.is_object()) {
        error = "values: expected an object, got " + std::string(JsonKindName(values));
        return false;
    }
    for (auto& [key, v] : values.items()) {
        // A number too large for its kind is dropped alone: the key reads as its default, the rest is kept.
        auto outOfRange = [&where, &key = key, &v = v](const char* kind) {
            Log::Warning(where + ": values." + key + ": " + json::Dump(v) + " is out of range for " + kind +
                         "; the default is used");
        };
        // Unsigned must be tested first, since is_number_integer is also true for it. Read as
        // int64_t, 18446744073709551615 would turn into -1 and pass the range check below.
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)) {
                out[key] = static_cast<int>(v.get<uint64_t>());
            } else {
                outOfRange("a whole number");
            }
        } else if (v.is_number_integer()) {
            // Only negative numbers from a parsed file get here: -2147483648 is kept, -2147483649
            // is dropped.
            if (v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX) {
                out[key] = static_cast<int>(v.get<int64_t>());
            } else {
                outOfRange("a whole number");
            }
        } else if (v.is_number_float()) {
            // The comparison is strict because a value exactly at the limit would round to
            // infinity. 3.4028235e38 passes and becomes FLT_MAX; 3.5e38 is dropped.
            if (std::fabs(v.get<double>()) < kFloatRoundingLimit) {
                out[key] = static_cast<float>(v.get<double>());
            } else {
                outOfRange("a real");
            }
        } else if (v.is_string()) {
            out[key] = v.get<std::string>();
        } else {
            // A bool, null, array or nested object fails the whole document, unlike a number out
            // of range. Keys read before it are already in out, so callers must discard the map on
            // failure.
            error = "values." + key + ": expected a whole number, a real or a text, got " + json::Dump(v);
            return false;
        }
    }
    return true;
}

bool Decode(const std::string& text, std::map<std::string, Value, std::less<>>& out, std::string& error) {
    nlohmann::json doc;
    if (!ParseJsonText(text, doc, error)) {
        return false;
    }
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        error = "expected an object with \"version\" and \"values\"";
        return false;
    }
    // A missing version fails like a wrong one and is reported as null.
    if (!doc.contains("version") || doc["version"] != kFormatVersion) {
        error = "unknown settings version " + json::Dump(doc.value("version", nlohmann::json()));
        return false;
    }
    return DecodeValues(doc["values"], SettingsFile().string(), out, error);
}

fs::path DataFolder() {
    const Store& s = S();
    if (!s.explicitDir.empty()) {
        return s.explicitDir;
    }
    if (const char* dir = std::getenv("ROTORCITY_DATA_DIR"); dir && *dir) {
        return dir;
    }
    // A relative XDG_DATA_HOME is ignored, since it would make the folder depend on the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return fs::path(xdg) / "rotorcity";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "rotorcity";
}

fs::path SettingsFile() {
    return DataFolder() / "settings.json";
}

// Moves an unreadable file aside to the first free settings.json.corrupt-<n>.
void MoveAside(const fs::path& file, const std::string& why) {
    std::error_code ec;
    fs::path aside;
    // The search is needed because rename would replace an existing file and lose an earlier copy.
    // With .corrupt-1 taken, the file becomes .corrupt-2.
    for (int n = 1;; ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (!fs::exists(aside, ec)) {
            break;
        }
    }
    fs::rename(file, aside, ec);
    if (ec) {
        S().writable = false;
        Log::Error(file.string() + ": " + why + "; it could not be moved aside (" + ec.message() +
                   "), so settings will not be written in this session");
        return;
    }
    Log::Error(file.string() + ": " + why + "; moved aside to " + aside.filename().string() +
               ", starting with default settings");
}

Store& Loaded() {
    Store& s = S();
    if (s.loaded) {
        return s;
    }
    // Set before the file is tried, so a missing or unreadable file is not tried again on every
    // access.
    s.loaded = true;
    s.dirty = false;
    s.writable = true;
    s.values.clear();
    if (s.quitHandler == 0) {
        s.quitHandler = Application::AddQuitHandler([] { Settings::Save(); });
    }
    fs::path file = SettingsFile();
    std::error_code ec;
    // No file is a normal first run: the store stays empty and clean, and nothing is written until
    // a value changes.
    if (!fs::exists(file, ec)) {
        return s;
    }
    std::string text;
    std::string error;
    if (!ReadWholeFile(file, text, error) || !Decode(text, s.values, error)) {
        // Decode may have stored some keys before it failed; a half-read file must not mix with
        // defaults.
        s.values.clear();
        MoveAside(file, error);
    }
    return s;
}

template <class T>
T Get(std::string_view key, T defaultValue) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        return defaultValue;
    }
    // The kind must match exactly: a key holding the int 3 gives GetFloat its default, not 3.0.
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

// Text that is not UTF-8 could not be written to the file: its bad bytes become U+FFFD here, so that what
// the store holds is what it writes and reads back.
std::string StorableText(std::string_view text, std::string_view key, const char* what) {
    std::string valid = json::ValidUtf8(text);
    if (valid != text) {
        Log::Warning("settings: the " + std::string(what) + " of " + json::ValidUtf8(key) +
                     " is not UTF-8; its bad bytes are stored as U+FFFD");
    }
    return valid;
}

void Set(std::string_view rawKey, Value value) {
    Store& s = Loaded();
    const std::string key = StorableText(rawKey, rawKey, "key");
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        // The same value again leaves the file alone.
        return;
    } else {
        // Values of different kinds are unequal, so replacing the int 1 with the float 1.0 counts
        // as a change.
        it->second = std::move(value);
    }
    s.dirty = true;
}

} // namespace

int Settings::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}

float Settings::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}

void Settings::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void Settings::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity. The library writes null for them, and a single null makes
    // DecodeValues refuse the whole file at the next start.
    if (!std::isfinite(value)) {
        Log::Error("settings: " + std::string(key) + " cannot hold " + std::to_string(value) +
                   ": only finite reals are stored");
        return;
    }
    Set(key, value);
}

void Settings::SetString(std::string_view key, std::string_view value) {
    Set(key, StorableText(value, key, "text"));
}

bool Settings::HasKey(std::string_view key) {
    return Loaded().values.count(key) != 0;
}

void Settings::DeleteKey(std::string_view key) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        s.values.erase(it);
        s.dirty = true;
    }
}

void Settings::DeleteAll() {
    Store& s = Loaded();
    // An earlier dirty mark must survive an empty map: after the last key is deleted, the file
    // still holds it until the next flush.
    s.dirty = s.dirty || !s.values.empty();
    s.values.clear();
}

bool Settings::Save() {
    Store& s = S();
    // Uses S() and not Loaded(), so a flush does not read the file just to find nothing to write.
    if (!s.loaded || !s.dirty || s.isolated) {
        return true;
    }
    fs::path file = SettingsFile();
    if (!s.writable) {
        Log::Error(file.string() + ": not written: the unreadable file there was kept");
        return false;
    }
    // With the replace handler, dump substitutes bad UTF-8 where the default handler would throw.
    std::string data = nlohmann::json{{"version", kFormatVersion}, {"values", Encode(s.values)}}.dump(
        1, '\t', false, nlohmann::json::error_handler_t::replace);
    data += '\n';
    std::string error;
    if (!WriteFileAtomically(file, data, error)) {
        Log::Error(file.string() + ": settings not saved: " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

void Settings::SetDataDir(std::string dir) {
    Store& s = S();
    if (s.loaded && s.dirty) {
        // Must run before explicitDir changes, because Save asks SettingsFile for the path and
        // would otherwise write the old values into the new folder.
        Save();
    }
    s.loaded = false;
    s.values.clear();
    s.explicitDir = std::move(dir);
}

bool Settings::BeginIsolated(const nlohmann::json& values, std::string& error) {
    // Decoded into a local map, so a bad document leaves the store as it was.
    std::map<std::string, Value, std::less<>> decoded;
    if (!DecodeValues(values, "settings", decoded, error)) {
        return false;
    }
    // What the player changed so far reaches the file before the store stops writing it.
    Save();
    // Loaded() and not S(): with the loaded flag still false, the next access would read the file
    // over the isolated values.
    Store& s = Loaded();
    s.values = std::move(decoded);
    s.dirty = false;
    s.isolated = true;
    return true;
}

void Settings::EndIsolated() {
    Store& s = S();
    // Without this test, a call outside isolation would throw away pending changes.
    if (!s.isolated) {
        return;
    }
    s.isolated = false;
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
}

bool Settings::isolated() {
    return S().isolated;
}

std::string Settings::dataDir() {
    return DataFolder().string();
}

std::string Settings::filePath() {
    return SettingsFile().string();
}

nlohmann::json Settings::ToJson() {
    // The result has no version wrapper, so it has the shape BeginIsolated takes.
    return Encode(Loaded().values);
}

} // namespace engine
