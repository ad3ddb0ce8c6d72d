#pragma once
// End-to-end tests run a script of tests/scripts through the headless runner over the game's own content, as
// `rotorcity --headless --script tests/scripts/<name>` would, and read the dumps it printed. Tests find a
// dump by what it dumped and when, or by the comment its script line carries, never by its place in the
// output: a dump added to a script leaves the others where they are.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gametest {

// One dump line the runner printed.
struct ScriptDump {
    double at = 0;        // script time of the dump action, s
    std::string what;     // what it dumped: an object name or path, a component type, "settings" or "*"
    std::string label;    // the "comment" of the script line that asked for it; empty when it has none
    nlohmann::json value; // what was dumped
};

struct ScriptRun {
    int exitCode = -1;             // what the runner returned
    std::string output;            // everything it printed, for failure messages
    std::vector<ScriptDump> dumps; // every dump, in the order printed

    // The dump of `what` asked for at script time `at` seconds; records a test failure and gives a null value
    // when the run printed none.
    const nlohmann::json& Dump(const std::string& what, double at) const;
    // The dump whose script line carries this comment; the same on failure.
    const nlohmann::json& Labelled(const std::string& label) const;
};

// Runs tests/scripts/<name> with a fresh data folder of its own (removed afterwards) and the desktop platform
// restored afterwards (a script may switch to phone mode).
ScriptRun RunScript(const std::string& name);
// The same over a data folder the caller keeps, so that runs can follow each other on one settings file, and,
// unless empty, a replay to play back (--replay).
ScriptRun RunScript(const std::string& name, const std::filesystem::path& data,
                    const std::string& replay = "");
// The same as RunScript(name) for the script at path (its data folder is named by the file's name).
ScriptRun RunScriptFile(const std::string& path);

// The fields of the first component of a type in an object dump; null when the object has none.
const nlohmann::json* FindFields(const nlohmann::json& object, const std::string& type);
// The same, recording a test failure and giving an empty value when there is none.
const nlohmann::json& Fields(const nlohmann::json& object, const std::string& type);

} // namespace gametest
