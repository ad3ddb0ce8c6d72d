#pragma once
// The build's constants: maker, version, store package and store target. Read-only; the loading screen shows
// the version and the toolkit hub picks its frame rate from the store target.

#include <string_view>

namespace game {

// The store a build is made for.
enum class OrvoPlatformTarget {
    Android_GooglePlay = 0,
    Android_Amazon = 1,
    Android_BlackBerry = 2,
    Apple_iOS = 3,
    Apple_MacOSX = 4,
    HTML5_WebGL = 5,
    Windows_Store = 6
};

// Texture compression of an Android build variant; describes a variant, never read while the game runs.
enum class OrvoAndroidTexture {
    Android_DONT = 0,
    Android_ETC2 = 1,
    Android_ETC1 = 2,
    Android_DXT = 3,
    Android_PVRTC = 4,
    Android_ATC = 5,
    Android_ASTC = 6
};

// Processor of an Android build variant; describes a variant, never read while the game runs.
enum class OrvoAndroidProcessor { FAT = 0, ARMv7 = 1, ARM64 = 2 };

struct OrvoBuildConfig {
    static constexpr std::string_view COMPANY_NAME = "Kelda Games";       // the maker, as the stores list it
    static constexpr std::string_view BUILD_VERSION = "1.8.3";            // version shown to players
    static constexpr std::string_view BUILD_CODE_VERSION = "18326";       // the stores' build number
    static constexpr std::string_view FULL_BUNDLE_ID = "city.rotor.game"; // store package identifier
    // The store this build is made for.
    static constexpr OrvoPlatformTarget BUILD_PLATFORM = OrvoPlatformTarget::Android_GooglePlay;
    // True when the Android build comes as a main file plus a data file, so the first scene must get the
    // storage permission before going on; this build is one file.
    static constexpr bool SPLIT_ANDROID_BINARY = false;
};

} // namespace game
