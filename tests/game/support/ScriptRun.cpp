#include "game/support/ScriptRun.h"

#include "engine/core/Application.h"
#include "engine/runner/HeadlessRunner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace gametest {

ScriptRun RunScript(const std::string& name) {
    ScriptRun run;
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("rotorcity-script-" + name);
    std::filesystem::remove_all(data);
    engine::RunnerOptions options;
    options.headless = true;
    options.scriptPath = std::string(ROTOR_TEST_DATA_DIR) + "/../scripts/" + name;
    options.dataDir = data.string();
    options.assetsDir = ROTOR_ASSETS_DIR;
    std::ostringstream out;
    run.exitCode = engine::HeadlessRunner(options).Run(out);
    engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
    run.output = out.str();
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("dump")) {
            run.dumps.push_back(j["value"]);
        }
    }
    std::filesystem::remove_all(data);
    return run;
}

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
