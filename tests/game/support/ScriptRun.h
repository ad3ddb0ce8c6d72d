#pragma once
// End-to-end tests run a script of tests/scripts through the headless runner over the game's own content, as
// `rotorcity --headless --script tests/scripts/<name>` would, and read the dumps it printed.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gametest {

struct ScriptRun {
    int exitCode = -1;                 // what the runner returned
    std::string output;                // everything it printed, for failure messages
    std::vector<nlohmann::json> dumps; // the value of each dump line, in order
};

// Runs tests/scripts/<name> with a fresh data folder of its own (removed afterwards) and the desktop platform
// restored afterwards (a script may switch to phone mode).
ScriptRun RunScript(const std::string& name);

// The fields of the first component of a type in an object dump; null when the object has none.
const nlohmann::json* FindFields(const nlohmann::json& object, const std::string& type);
// The same, recording a test failure and giving an empty value when there is none.
const nlohmann::json& Fields(const nlohmann::json& object, const std::string& type);

} // namespace gametest
