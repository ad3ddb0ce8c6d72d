// `rotorcity --list-components`: every component type data files can name, each with all of its fields, their
// types and their meanings, and nothing data files cannot name.

#include "engine/data/ComponentList.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

std::string List() {
    std::ostringstream out;
    engine::WriteComponentList(out);
    return out.str();
}

// The lines of one type's entry: from its heading to the next heading.
std::string Entry(const std::string& list, const std::string& type) {
    const size_t start = list.find("\n" + type + " : ");
    if (start == std::string::npos) {
        return "";
    }
    const size_t next = list.find("\n", start + 1);
    size_t end = next;
    while (end != std::string::npos && end + 1 < list.size() && list[end + 1] == ' ') {
        end = list.find("\n", end + 1);
    }
    return list.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ComponentList, EveryTypeDataFilesCanNameIsListedAndNoOther) {
    const std::string list = "\n" + List();
    for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
        const bool nameable = type->create != nullptr && type != &engine::Transform::StaticType();
        EXPECT_EQ(list.find("\n" + type->name + " : ") != std::string::npos, nameable) << type->name;
    }
}

TEST(ComponentList, ATypeShowsItsInheritedAndOwnFieldsWithTypesAndMeanings) {
    const std::string list = "\n" + List();
    const std::string stick = Entry(list, "JoystickManche");
    ASSERT_FALSE(stick.empty());
    EXPECT_EQ(stick.rfind("JoystickManche : JoystickController\n", 0), 0u) << stick;
    EXPECT_NE(stick.find("\n  enabled (bool): whether the behaviour runs\n"), std::string::npos) << stick;
    EXPECT_NE(stick.find("\n  joypadArea (reference to ScreenImage): "), std::string::npos) << stick;
    EXPECT_NE(stick.find("\n  max (float): clamp of each input and the stick's scale\n"), std::string::npos)
        << stick;
    EXPECT_LT(stick.find("joypadArea"), stick.find("max (float)")) << "inherited fields come first";

    const std::string chopper = Entry(list, "ChopperController");
    EXPECT_NE(chopper.find("\n  isLanded (bool): touching another body"), std::string::npos) << chopper;
}

} // namespace
