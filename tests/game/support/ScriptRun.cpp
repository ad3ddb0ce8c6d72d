/*
 * Runs a script of JSON lines through the headless runner inside the test process and turns what
 * it prints back into values a test can check. The entry points choose the script and the data
 * folder, and RunScriptAt does the run and collects the dumps. Tests then look a dump up by name
 * and time or by its comment, and go on to the fields of one component. The references and
 * pointers returned for a match point into the run or the object passed in, so that has to outlive
 * them.
 */
#include "game/support/ScriptRun.h"

#include "engine/core/Application.h"
#include "engine/runner/HeadlessRunner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace gametest {

namespace {
// Script times as the runner prints them (floats) against times written in a script or a test, s.
constexpr double kSameTime = 1e-4;

// Runs the script at path over the data folder, playing back the replay at replay unless it is empty.
ScriptRun RunScriptAt(const std::string& path, const std::filesystem::path& data,
                      const std::string& replay = "") {
    ScriptRun run;
    engine::RunnerOptions options;
    options.replayPath = replay;
    options.headless = true;
    options.scriptPath = path;
    // The comments of the script's dump lines, to label the dumps they ask for.
    std::vector<ScriptDump> asked;
    // The script is read here as well as by the runner, because the comments are taken from the
    // script and not from the printed dumps. A line that is not JSON parses to a discarded value
    // and is skipped.
    std::ifstream script(options.scriptPath);
    for (std::string line; std::getline(script, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("dump")) {
            asked.push_back({j.value("at", 0.0), j["dump"].get<std::string>(), j.value("comment", ""), {}});
        }
    }
    options.dataDir = data;
    options.assetsDir = ROTOR_ASSETS_DIR;
    std::ostringstream out;
    run.exitCode = engine::HeadlessRunner(options).Run(out);
    // The platform is state of the whole process, so it is put back for the tests that follow.
    engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
    run.output = out.str();
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("dump")) {
            continue;
        }
        ScriptDump dump{j.value("at", 0.0), j["dump"].get<std::string>(), "", j["value"]};
        // A matched request is erased, so two dumps of the same thing at the same time get their
        // comments in script order.
        for (auto it = asked.begin(); it != asked.end(); ++it) {
            if (it->what == dump.what && std::abs(it->at - dump.at) < kSameTime) {
                dump.label = it->label;
                asked.erase(it);
                break;
            }
        }
        run.dumps.push_back(std::move(dump));
    }
    return run;
}

// A fresh data folder per process and script: test runs of other checkouts on the same machine use the same
// script names.
std::filesystem::path FreshDataFolder(const std::string& name) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("rotorcity-script-" + std::to_string(getpid()) + "-" + name);
    // Clears what an earlier run with the same process number may have left. The folder is not
    // created here.
    std::filesystem::remove_all(data);
    return data;
}

} // namespace

ScriptRun RunScript(const std::string& name) {
    const std::filesystem::path data = FreshDataFolder(name);
    ScriptRun run = RunScript(name, data);
    std::filesystem::remove_all(data);
    return run;
}

// The data folder belongs to the caller and is kept, so a later run can start from what this one
// saved.
ScriptRun RunScript(const std::string& name, const std::filesystem::path& data, const std::string& replay) {
    return RunScriptAt(std::string(ROTOR_TEST_DATA_DIR) + "/../scripts/" + name, data, replay);
}

ScriptRun RunScriptFile(const std::string& path) {
    const std::filesystem::path data = FreshDataFolder(std::filesystem::path(path).filename().string());
    ScriptRun run = RunScriptAt(path, data);
    std::filesystem::remove_all(data);
    return run;
}

namespace {

// ADD_FAILURE lets the test go on, so a reference must still be returned: a static null that
// outlives the call.
const nlohmann::json& Missing(const ScriptRun& run, const std::string& description) {
    static const nlohmann::json none;
    ADD_FAILURE() << "no dump of " << description << " in:\n" << run.output;
    return none;
}

} // namespace

const nlohmann::json& ScriptRun::Dump(const std::string& what, double at) const {
    // The first match wins, so a label used twice gives the earlier dump.
    for (const ScriptDump& d : dumps) {
        if (d.what == what && std::abs(d.at - at) < kSameTime) {
            return d.value;
        }
    }
    return Missing(*this, what + " at " + std::to_string(at) + " s");
}

const nlohmann::json& ScriptRun::Labelled(const std::string& label) const {
    for (const ScriptDump& d : dumps) {
        if (d.label == label) {
            return d.value;
        }
    }
    return Missing(*this, "\"" + label + "\"");
}

// Returns null without failing the test, for callers that ask whether a component is there; Fields
// is the strict form.
const nlohmann::json* FindFields(const nlohmann::json& object, const std::string& type) {
    for (const nlohmann::json& c : object["components"]) {
        if (c["type"] == type) {
            return &c["fields"];
        }
    }
    return nullptr;
}

const nlohmann::json& Fields(const nlohmann::json& object, const std::string& type) {
    if (const nlohmann::json* f = FindFields(object, type)) {
        return *f;
    }
    static const nlohmann::json none;
    ADD_FAILURE() << "no " << type << " in the dump of " << object["name"];
    return none;
}

} // namespace gametest
