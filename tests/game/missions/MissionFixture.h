#pragma once
// A small world for the mission tests: helipads where a test puts them, a MissionCreator listing them, and a
// content folder of its own (one per test, so no file is ever read twice from the resource cache) that the
// test fills with mission files and templates.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "game/missions/MissionCreator.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace missions_test {

inline constexpr float kFrame = 1.0f / 30;

class MissionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("rotorcity-missions-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Resources");
        engine::Application::SetAssetsPath(dir.string());
        engine::Settings::SetDataDir((dir / "data").string());
        engine::Settings::DeleteAll();
    }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::Settings::SetDataDir("");
        std::filesystem::remove_all(dir);
    }

    // A file under the test's resources folder.
    void WriteResource(const std::string& path, const std::string& text) {
        std::filesystem::path file = dir / "Resources" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void WriteMission(const std::string& aircraft, int index, const std::string& text) {
        WriteResource(game::MissionCreator::MissionPath(aircraft, index) + ".txt", text);
    }
    // A mission file as the generator writes it.
    static std::string MissionText(const std::string& from, const std::string& to,
                                   const std::string& hour = "10:30") {
        return "MISSION_TEXT=Test mission\nMISSION_TYPE=normal\nHOUR=" + hour + "\nFROM=" + from +
               "\nTO=" + to + "\nEVENT_VARIABLE=0\nWAYPOINT=0,0,0\nANGLE=RUNWAY_ANGLE\n";
    }
    // The same file for every index from 0 to count - 1.
    void WriteSeries(const std::string& aircraft, int count, const std::string& from, const std::string& to) {
        for (int i = 0; i < count; ++i) {
            WriteMission(aircraft, i, MissionText(from, to));
        }
    }

    // Helipads "Helipad01", "Helipad02", ... at the positions (each with its "PivotHelipad"), and the
    // MissionCreator that lists them, woken once its tables are set.
    game::MissionCreator& Creator(const std::vector<engine::Vec3>& pads,
                                  const std::vector<std::string>& names = {}) {
        engine::Object* object = world.CreateObject("MissionCreator");
        object->SetActive(false);
        creator = object->AddComponent<game::MissionCreator>();
        for (size_t i = 0; i < pads.size(); ++i) {
            engine::Object* pad = world.CreateObject("Helipad0" + std::to_string(i + 1));
            pad->transform().SetPosition(pads[i]);
            world.CreateObject("PivotHelipad", &pad->transform());
            creator->helipoints.emplace_back(pad);
            creator->helpadsNames.push_back(i < names.size() ? names[i] : "Pad " + std::to_string(i + 1));
        }
        engine::Log::SetEchoToStderr(false);
        object->SetActive(true);
        engine::Log::SetEchoToStderr(true);
        return *creator;
    }

    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
            world.Frame(kFrame);
        }
    }

    std::filesystem::path dir;
    engine::World world;
    game::MissionCreator* creator = nullptr;
};

} // namespace missions_test
