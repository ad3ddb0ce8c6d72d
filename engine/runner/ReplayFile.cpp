/*
 * Turns replay files into ReplayFile values and back, and holds two process-wide records about the
 * run. ReadReplay loads the text for ParseReplay, which has ReadHeader check the first line, gives
 * the rest to ParseScript and then applies the stricter rules of a replay: input kinds only,
 * closed by a quit line. WriteReplay goes the other way, joining HeaderLine, the recorded lines
 * and a quit line. ReadHeader demands the members HeaderLine writes, so the two have to change
 * together. After a false return the out value may be partly filled and is not to be used.
 */
#include "engine/runner/ReplayFile.h"

#include "engine/core/Reflection.h"
#include "engine/data/DataFile.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// HeaderLine writes this number and ReadHeader accepts no other, so raising it makes replays
// written earlier unreadable.
constexpr int kReplayVersion = 1;
// Largest screen side a replay may give, pixels (as a script's).
constexpr int kMaxScreenSide = 16384;

// A subset of the kinds ParseScript knows. Those that reach into the game or write output, such as
// call, set and dump, are left out, so ParseReplay refuses them. A new input kind has to be added
// here as well as in Script.cpp.
const char* const kInputKinds[] = {"key",  "mouse",  "button", "scroll", "touch",
                                   "tilt", "analog", "screen", "frame",  "quit"};

// An absent key gives a shared null, so the type tests in ReadHeader turn down missing and
// mistyped members alike.
const nlohmann::json& Member(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

bool ReadHeader(const nlohmann::json& r, ReplayHeader& h, std::string& why) {
    if (Member(r, "version") != kReplayVersion) {
        why = "unknown replay version " + json::Dump(Member(r, "version")) + " (this game reads version " +
              std::to_string(kReplayVersion) + ")";
        return false;
    }
    const nlohmann::json& seed = Member(r, "seed");
    // The JSON parser stores whole numbers without a minus sign as unsigned, so 7 passes while -7
    // and 7.0 do not.
    if (!seed.is_number_unsigned()) {
        why = "\"seed\" needs a whole number of 0 or more";
        return false;
    }
    h.seed = seed.get<uint64_t>();
    const nlohmann::json& random = Member(r, "random");
    bool randomOk = random.is_array() && random.size() == 4;
    // The first bad entry clears randomOk and ends the loop. The limit is tested on 64 bits before
    // the cast, since 4294967296 would otherwise be cut to 0.
    for (size_t i = 0; randomOk && i < 4; ++i) {
        randomOk = random[i].is_number_unsigned() &&
                   random[i].get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
        h.random[i] = randomOk ? static_cast<uint32_t>(random[i].get<uint64_t>()) : 0;
    }
    if (!randomOk || (h.random[0] | h.random[1] | h.random[2] | h.random[3]) == 0) {
        why = "\"random\" needs four whole numbers from 0 to 4294967295, not all 0";
        return false;
    }
    const nlohmann::json& screen = Member(r, "screen");
    // Indexes screen unchecked, so the array and size tests must come before it in the condition
    // below.
    auto side = [&](size_t i) {
        return screen[i].is_number_integer() && screen[i].get<int64_t>() >= 1 &&
               screen[i].get<int64_t>() <= kMaxScreenSide;
    };
    if (!screen.is_array() || screen.size() != 2 || !side(0) || !side(1)) {
        why = "\"screen\" needs [width, height] in pixels, each from 1 to " + std::to_string(kMaxScreenSide);
        return false;
    }
    h.screenWidth = screen[0].get<int>();
    h.screenHeight = screen[1].get<int>();
    if (!Member(r, "mobile").is_boolean()) {
        why = "\"mobile\" needs true or false";
        return false;
    }
    h.mobile = Member(r, "mobile").get<bool>();
    const nlohmann::json& keys = Member(r, "keys");
    if (!keys.is_array() ||
        !std::all_of(keys.begin(), keys.end(), [](const auto& k) { return k.is_string(); })) {
        why = "\"keys\" needs a list of key names";
        return false;
    }
    // The loop appends, so a header that was filled before would otherwise keep its old keys.
    h.keys.clear();
    for (const auto& k : keys) {
        h.keys.push_back(k.get<std::string>());
    }
    const nlohmann::json& buttons = Member(r, "buttons");
    if (!buttons.is_array() || buttons.size() != 3 ||
        !std::all_of(buttons.begin(), buttons.end(), [](const auto& b) { return b.is_boolean(); })) {
        why = "\"buttons\" needs three of true or false (left, right, middle)";
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        h.buttons[i] = buttons[i].get<bool>();
    }
    const nlohmann::json& mouse = Member(r, "mouse");
    float x = 0, y = 0;
    if (!mouse.is_array() || mouse.size() != 2 || !json::GetFloat(mouse[0], x) ||
        !json::GetFloat(mouse[1], y)) {
        why = "\"mouse\" needs [x, y] in pixels from the bottom left";
        return false;
    }
    h.mouse = {x, y};
    const nlohmann::json& delay = Member(r, "delay");
    if (!delay.is_number() || !(delay.get<double>() >= 0) || delay.get<double>() > kMaxReplayDelay) {
        why = "\"delay\" needs seconds from 0 to " + std::to_string(static_cast<int>(kMaxReplayDelay));
        return false;
    }
    h.delay = delay.get<double>();
    if (!Member(r, "settings").is_object()) {
        why = "\"settings\" needs an object of stored values";
        return false;
    }
    h.settings = Member(r, "settings");
    return true;
}

} // namespace

bool ParseReplay(const std::string& text, const std::string& fileName, ReplayFile& out, std::string& error) {
    // With no newline firstEnd is npos and the whole text counts as the header; such a replay then
    // fails for want of a quit line.
    const size_t firstEnd = text.find('\n');
    const std::string first = text.substr(0, firstEnd);
    nlohmann::json head;
    std::string why;
    if (!ParseJsonText(first, head, why) || !head.is_object() || Member(head, "at") != 0 ||
        !Member(head, "replay").is_object()) {
        error = fileName + ":1: not a replay: the first line must be {\"at\":0,\"replay\":{...}}";
        return false;
    }
    if (!ReadHeader(head["replay"], out.header, why)) {
        error = fileName + ":1: " + why;
        return false;
    }
    // The header's line stays as a blank one so that the script's line numbers are the file's.
    std::string rest = firstEnd == std::string::npos ? std::string() : "\n" + text.substr(firstEnd + 1);
    // ParseScript also sorts the actions by time, which the checks on actions.back() below rely
    // on.
    if (!ParseScript(rest, fileName, out.input, error)) {
        return false;
    }
    const std::vector<ScriptAction>& actions = out.input.actions;
    for (const ScriptAction& a : actions) {
        if (std::find(std::begin(kInputKinds), std::end(kInputKinds), a.kind) == std::end(kInputKinds)) {
            error = fileName + ":" + std::to_string(a.line) + ": a replay holds input only, not \"" + a.kind +
                    "\"";
            return false;
        }
        // Compares addresses to ask whether this is the last element after sorting. With the quit
        // line at 5, a key at 6 fails here wherever it stands in the file, and so does a key at 5
        // written below the quit line.
        if (a.kind == "quit" && &a != &actions.back()) {
            error = fileName + ":" + std::to_string(a.line) +
                    ": the end line {\"quit\":true} must be the last line and the latest time";
            return false;
        }
    }
    if (actions.empty() || actions.back().kind != "quit") {
        error = fileName + ": no end line {\"at\":T,\"quit\":true}: the replay is cut short";
        return false;
    }
    out.length = actions.back().at;
    return true;
}

bool ReadReplay(const std::filesystem::path& file, ReplayFile& out, std::string& error) {
    std::string text;
    if (!ReadWholeFile(file, text, error, kMaxReplayBytes)) {
        error = file.string() + ": " + error;
        return false;
    }
    return ParseReplay(text, file.string(), out, error);
}

// In these braces a pair that starts with a string becomes an object member, while a pair of
// numbers such as {1280, 720} becomes an array, the form ReadHeader expects for "screen" and
// "mouse".
nlohmann::json HeaderLine(const ReplayHeader& h) {
    return {{"at", 0},
            {"replay",
             {{"version", kReplayVersion},
              {"seed", h.seed},
              {"random", h.random},
              {"screen", {h.screenWidth, h.screenHeight}},
              {"mobile", h.mobile},
              {"keys", h.keys},
              {"buttons", h.buttons},
              {"mouse", {json::ShortestDouble(h.mouse.x), json::ShortestDouble(h.mouse.y)}},
              {"delay", h.delay},
              {"settings", h.settings}}}};
}

bool WriteReplay(const std::filesystem::path& file, const ReplayHeader& header,
                 const std::vector<nlohmann::json>& lines, double length, std::string& error) {
    std::string text = json::SafeDump(HeaderLine(header)) + '\n';
    for (const nlohmann::json& line : lines) {
        text += json::SafeDump(line);
        text += '\n';
    }
    // The lines are written as given, so length must not be below the latest "at" among them:
    // ParseReplay would sort this line before the later one and refuse the replay.
    text += json::SafeDump({{"at", length}, {"quit", true}}) + '\n';
    return WriteFileAtomically(file, text, error);
}

// One instance for the whole process, made on the first call; callers share it by reference, so a
// change made through one is seen by the others.
RunFacts& RunFacts::Get() {
    static RunFacts facts;
    return facts;
}

CommandLineReplay& CommandLineReplay::Get() {
    static CommandLineReplay replay;
    return replay;
}

} // namespace engine
