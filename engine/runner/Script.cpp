/*
 * Turns script text into a time-ordered list of checked actions. ParseScript reads it line by
 * line, settles the time and the one kind of each line, and has CheckMembers test the members that
 * kind needs before the action is kept. After that the lines are sorted by time, so code that
 * plays them can walk the list from front to back. The checks here are what allows ScriptPlayer to
 * read members such as "frame" or "dump" without testing them again. Parsing stops at the first
 * bad line, and out.actions then holds just the lines before it, unsorted.
 */
#include "engine/runner/Script.h"

#include "engine/core/Reflection.h"
#include "engine/data/DataFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

namespace engine {

namespace {

// The order decides which kinds an error names first: a line with both "mouse" and "key" is
// reported as "key" and "mouse". None of these may double as an extra member of another kind, as
// "state" or "value" do, or that line would count as two actions. A new kind also needs a branch
// in CheckMembers, which lets a kind it has no branch for pass.
const char* const kKinds[] = {"key",    "mouse",      "button",  "scroll", "touch", "tilt",
                              "analog", "screen",     "mobile",  "frame",  "call",  "set",
                              "dump",   "screenshot", "measure", "quit"};

// Latest time an action may be due, s (about eleven days): a later one would leave the run going for ever.
constexpr double kMaxActionTime = 1e6;
// Largest screen side a script may ask for, pixels.
constexpr double kMaxScreenSide = 16384;

// A number the runner can hand on as a float (finite, within the float range).
bool IsFloat(const nlohmann::json& v) {
    // The converted value is thrown away; what counts is whether the conversion succeeds.
    float f = 0;
    return json::GetFloat(v, f);
}

// A member of a line, or null when it is missing (const JSON lookups must not be made on absent keys).
const nlohmann::json& At(const nlohmann::json& j, const std::string& key) {
    static const nlohmann::json none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

// Picks the tests by a.kind and fills why on the first failure. It reads a.action, so the parsed
// line must already have been moved there.
bool CheckMembers(const ScriptAction& a, std::string& why) {
    const nlohmann::json& j = a.action;
    // contains comes first because j is const, and operator[] on a const object must not be given
    // an absent key.
    auto number2 = [&](const char* key) {
        return j.contains(key) && j[key].is_array() && j[key].size() == 2 && IsFloat(j[key][0]) &&
               IsFloat(j[key][1]);
    };
    if (a.kind == "key") {
        if (!At(j, "key").is_string() || !j.contains("state") || !At(j, "state").is_string() ||
            (At(j, "state") != "down" && At(j, "state") != "up")) {
            why = "\"key\" needs a key name and \"state\": \"down\" or \"up\"";
            return false;
        }
    } else if (a.kind == "mouse") {
        if (!number2("mouse")) {
            why = "\"mouse\" needs [x, y] in pixels from the bottom left";
            return false;
        }
    } else if (a.kind == "button") {
        // The range is tested on a double, because a conversion to int could wrap first:
        // 4294967296 might turn into 0 and pass as the left button.
        if (!At(j, "button").is_number_integer() || At(j, "button").get<double>() < 0 ||
            At(j, "button").get<double>() > 2 || !j.contains("state") ||
            (At(j, "state") != "down" && At(j, "state") != "up")) {
            why = "\"button\" needs 0, 1 or 2 and \"state\": \"down\" or \"up\"";
            return false;
        }
    } else if (a.kind == "scroll") {
        if (!IsFloat(At(j, "scroll"))) {
            why = "\"scroll\" needs a number of notches";
            return false;
        }
    } else if (a.kind == "touch") {
        // is_string has to hold before get<std::string>, which throws on a value of another type.
        bool phaseOk = j.contains("phase") && At(j, "phase").is_string() &&
                       std::find(std::begin(kTouchPhaseNames), std::end(kTouchPhaseNames),
                                 At(j, "phase").get<std::string>()) != std::end(kTouchPhaseNames);
        const nlohmann::json& finger = At(j, "touch");
        // Finger ids must fit an int: 2147483647 passes and 2147483648 does not. Because of fabs,
        // -2147483648 is refused as well.
        if (!finger.is_number_integer() || std::fabs(finger.get<double>()) > INT_MAX ||
            !number2("position") || !phaseOk) {
            why = "\"touch\" needs a finger id, \"position\": [x, y] and \"phase\": began, moved, "
                  "stationary, ended or "
                  "cancelled";
            return false;
        }
    } else if (a.kind == "tilt") {
        const nlohmann::json& t = At(j, "tilt");
        if (!t.is_array() || t.size() != 3 || !IsFloat(t[0]) || !IsFloat(t[1]) || !IsFloat(t[2])) {
            why = "\"tilt\" needs an acceleration [x, y, z] in g";
            return false;
        }
    } else if (a.kind == "analog") {
        if (!At(j, "analog").is_string() || !j.contains("value") || !IsFloat(At(j, "value"))) {
            why = "\"analog\" needs a source name and a \"value\" from -1 to 1";
            return false;
        }
    } else if (a.kind == "screen") {
        // Reads both entries without a type test, so number2 has to come first in the condition
        // below.
        auto side = [&](size_t i) {
            double v = At(j, "screen")[i].get<double>();
            return v >= 1 && v <= kMaxScreenSide;
        };
        if (!number2("screen") || !side(0) || !side(1)) {
            why = "\"screen\" needs [width, height] in pixels, each from 1 to " +
                  std::to_string(static_cast<int>(kMaxScreenSide));
            return false;
        }
    } else if (a.kind == "frame") {
        const nlohmann::json& f = At(j, "frame");
        // Zero is refused, while a frame time of exactly 1 is accepted.
        if (!f.is_number() || !(f.get<double>() > 0) || f.get<double>() > 1) {
            why = "\"frame\" needs a frame time in seconds above 0 and at most 1";
            return false;
        }
    } else if (a.kind == "mobile") {
        if (!At(j, "mobile").is_boolean()) {
            why = "\"mobile\" needs true or false";
            return false;
        }
    } else if (a.kind == "call" || a.kind == "set") {
        const std::string path = At(j, a.kind).is_string() ? At(j, a.kind).get<std::string>() : "";
        // The last dot splits target from member, so a target may contain dots itself: "a.b.c"
        // gives "a.b" and "c". A dot in first or last place would leave one side empty and is
        // refused.
        size_t dot = path.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == path.size()) {
            why = "\"" + a.kind + "\" needs \"Target.name\" (Target is Type, Object or Object:Type)";
            return false;
        }
        // Tests presence alone, so "value": null gets through and is left to the code that sets
        // the value.
        if (a.kind == "set" && !j.contains("value")) {
            why = "\"set\" needs a \"value\"";
            return false;
        }
    } else if (a.kind == "dump" || a.kind == "screenshot") {
        if (!At(j, a.kind).is_string() || At(j, a.kind).get<std::string>().empty()) {
            why = "\"" + a.kind + "\" needs a text";
            return false;
        }
    } else if (a.kind == "quit" || a.kind == "measure") {
        if (At(j, a.kind) != true) {
            why = "\"" + a.kind + "\" needs true";
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseScript(const std::string& text, const std::string& fileName, Script& out, std::string& error) {
    std::istringstream in(text);
    std::string lineText;
    int lineNo = 0;
    // Lines are appended below, so a Script used before has to be emptied first.
    out.actions.clear();
    while (std::getline(in, lineText)) {
        // Counted before blank lines are skipped, so that the numbers match the file. ParseReplay
        // depends on this when it puts a blank line in place of the header.
        ++lineNo;
        if (lineText.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        // Returns false so that a caller can set the error and leave in one statement. It captures
        // lineNo by reference and reports the current line.
        auto fail = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        nlohmann::json j;
        std::string parseError;
        if (!ParseJsonText(lineText, j, parseError)) {
            return fail("not a JSON object (" + parseError + ")");
        }
        if (!j.is_object()) {
            return fail("not a JSON object");
        }
        if (!j.contains("at") || !j["at"].is_number() || !(j["at"].get<double>() >= 0) ||
            j["at"].get<double>() > kMaxActionTime) {
            return fail("\"at\" needs a time in seconds from 0 to " +
                        std::to_string(static_cast<int>(kMaxActionTime)));
        }
        ScriptAction a;
        a.line = lineNo;
        a.at = j["at"].get<double>();
        // Goes through all the kinds even after a match, because a second match is how a line with
        // two actions is found.
        for (const char* kind : kKinds) {
            if (j.contains(kind)) {
                if (!a.kind.empty()) {
                    return fail("one action per line, found \"" + a.kind + "\" and \"" + kind + "\"");
                }
                a.kind = kind;
            }
        }
        if (a.kind.empty()) {
            return fail("no action (key, mouse, button, scroll, touch, tilt, analog, screen, mobile, frame, "
                        "call, set, dump, screenshot, measure, quit)");
        }
        a.action = std::move(j);
        std::string why;
        if (!CheckMembers(a, why)) {
            return fail(why);
        }
        out.actions.push_back(std::move(a));
    }
    std::stable_sort(out.actions.begin(), out.actions.end(),
                     [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
    return true;
}

} // namespace engine
