/*
 * Implements the helpers of the data tests: scoped folders that clean up after themselves and
 * components that record what they saw in Awake. The events list is a static shared by the whole
 * program, so entries stay until a test clears them.
 */
#include "DataTestSupport.h"

#include "engine/core/Application.h"

#include <cstdlib>
#include <fstream>

ROTOR_ENUM_NAMES(datatest::Mode, "Idle", "Hover", "Cruise")

namespace datatest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rotor-data-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string that then holds
    // the real folder name.
    if (char* made = ::mkdtemp(pattern.data())) {
        path_ = made;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code reports failure without throwing, which matters in a
    // destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the byte count equal to the text's length. The temporary stream closes at
    // the end of this statement, so the file is complete on return.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// The old path is saved before the body replaces it. Nested scopes must end in reverse order to
// restore it properly.
AssetsScope::AssetsScope(const std::filesystem::path& folder) : previous_(engine::Application::assetsPath()) {
    engine::Application::SetAssetsPath(folder.string());
}

AssetsScope::~AssetsScope() {
    engine::Application::SetAssetsPath(previous_);
}

std::filesystem::path FixtureAssets() {
    return std::filesystem::path(ROTOR_TEST_DATA_DIR) / "assets";
}

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

ROTOR_REFLECT_STRUCT(Waypoint) {
    ROTOR_FIELD(point, "metres");
    ROTOR_FIELD(wait, "seconds spent there");
    ROTOR_FIELD(marker, "shown at the point");
}

ROTOR_REFLECT(DataProbe) {
    ROTOR_FIELD(count, "a whole number");
    ROTOR_FIELD(power, "a real");
    ROTOR_FIELD(flag, "a switch");
    ROTOR_FIELD(label, "a text");
    ROTOR_FIELD(offset, "metres");
    ROTOR_FIELD(turn, "a rotation");
    ROTOR_FIELD(tint, "a colour");
    ROTOR_FIELD(mode, "an enumeration");
    ROTOR_FIELD(numbers, "a list of whole numbers");
    ROTOR_FIELD(route, "a list of structures");
    ROTOR_FIELD(target, "another object");
    ROTOR_FIELD(peer, "another object's probe");
    ROTOR_FIELD(pivot, "another object's transform");
    ROTOR_FIELD(notes, "a text resource");
}

void DataProbe::Awake() {
    Events().push_back(label + ":Awake:" + (target ? target->name() : std::string("none")));
}

ROTOR_REFLECT(DataGenerator) {
    ROTOR_FIELD(seed, "random seed of the layout");
    ROTOR_FIELD(count, "blocks to build");
    ROTOR_FIELD(anchor, "must be resolved when Awake runs");
}

void DataGenerator::Awake() {
    Events().push_back(std::string("generator:Awake:") + (anchor ? anchor->name() : "none"));
    // The same seed gives the same layout.
    engine::Random random(static_cast<uint64_t>(seed));
    for (int i = 0; i < count; ++i) {
        engine::Object* block = world().CreateObject("Block" + std::to_string(i), &transform());
        // Values in braces are evaluated from left to right, so x is drawn before z for each
        // block.
        block->transform().SetLocalPosition(
            {random.Range(-100.0f, 100.0f), 0, random.Range(-100.0f, 100.0f)});
    }
}

} // namespace datatest
