/*
 * Runs a flight from mission file to teardown. startFlight loads the mission, creates the aircraft
 * and spotlight and starts the timed methods; a gentle contact leads through checkMissionComplete
 * to missionCompleted, which stores the result and asks for killCurrentGame. That method destroys
 * the flight's objects and raises FlightEnded, also for a flight that could not start. Start and
 * target are kept as indexes into helipoints, so the order and names of that list tie the scene to
 * the mission files. createMissions writes files in the line order that loadMission reads.
 */
#include "game/missions/MissionCreator.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/Settings.h"
#include "engine/tween/FadeOverlay.h"
#include "game/common/Event.h"
#include "game/common/MissionKeys.h"
#include "game/controls/CalibrationManager.h"
#include "game/flight/AircraftInfo.h"
#include "game/flight/ChopperController.h"
#include "game/flight/ChopperEvents.h"
#include "game/instruments/OrvoMinimap2.h"
#include "game/missions/MissionEvents.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>

namespace game {

namespace {

// Missions per generated series.
constexpr int kGeneratedMissions = 11;
// The mission whose HOUR is kept as written (no distance is worked out for it).
constexpr int kTimedMission = 10;
// Lines of a mission file read by position.
constexpr size_t kMissionLines = 8;
// Spotlight: width 1 per 500 m of horizontal distance, at most 5; hidden at 0.2 (100 m) and below.
constexpr float kSpotlightMetresPerWidth = 500;
constexpr float kSpotlightMaxWidth = 5;
constexpr float kSpotlightHiddenWidth = 0.2f;
// Times of the runtime, s.
constexpr float kSpotlightFirstUpdate = 0.5f;
constexpr float kSpotlightPeriod = 0.1f;
constexpr float kCalibrateDelay = 2;
// The wait between a landing on target and missionCompleted. A quit or a teardown within it stores
// the completion early, so the landing is not lost.
constexpr float kCompletionDelay = 5;
constexpr float kTeardownDelay = 0.1f;
constexpr float kFadeOpacity = 0.7f;
constexpr float kFadeTime = 0.3f;

std::string Lower(std::string text) {
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which bytes above 127 have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(std::string_view text) {
    // The carriage return is in the set because Lines cuts at line feeds alone: in a file with
    // Windows line ends, the value "07:30\r" becomes "07:30".
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

// The text between the first "=" of a line and the second (or the line's end); nothing without a "=".
std::optional<std::string_view> ValueOf(std::string_view line) {
    // "A=b=c" gives "b", and "A=" gives an empty value, which differs from the missing value of a
    // line without "=". The result points into the caller's text.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    size_t end = line.find('=', eq + 1);
    return line.substr(eq + 1, end == std::string_view::npos ? std::string_view::npos : end - eq - 1);
}

// The file's lines split at line feeds; a line feed at the very end starts no further line.
std::vector<std::string_view> Lines(std::string_view text) {
    // Empty lines in the middle are kept, because mission lines are found by position: "a\n\nb\n"
    // gives "a", "" and "b". The views point into text, which has to outlive them.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string TwoDigits(int n) {
    // 7 gives "07", while 10 and 123 stay as they are. Reading and writing mission files both name
    // them through this, so the names agree.
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The place in helipoints (from 0) that a helipad name gives by the naming rule (a word without "0", then
// "0", then the place from 1), when the helipad at that place has exactly that name.
std::optional<size_t> PadPlace(const std::string& name,
                               const std::vector<engine::Ref<engine::Object>>& pads) {
    // "Pad07" gives the digits "7" and so index 6; "Pad012" gives "12" and index 11. A name
    // without "0" has no place.
    size_t zero = name.find('0');
    if (zero == std::string::npos) {
        return std::nullopt;
    }
    // Without a second "0", find returns npos, the largest size_t, and min turns that into the
    // name's length.
    size_t end = std::min(name.find('0', zero + 1), name.size());
    int place = 0;
    const char* first = name.data() + zero + 1;
    const char* last = name.data() + end;
    auto [stop, error] = std::from_chars(first, last, place);
    // The number has to use up all characters of its range, so "Pad03b" is refused, as are an
    // empty number, an overflow, place 0 and a place past the list's end.
    if (first == last || error != std::errc() || stop != last || place < 1 ||
        static_cast<size_t>(place) > pads.size()) {
        return std::nullopt;
    }
    const engine::Object* pad = pads[static_cast<size_t>(place - 1)].Get();
    // The parsed place alone is not enough: "Tower03" is refused when the third helipad is called
    // "Pad03".
    if (!pad || pad->name() != name) {
        return std::nullopt;
    }
    return static_cast<size_t>(place - 1);
}

// The helipad at an index of helipoints, or null when there is none.
engine::Object* PadAt(const std::vector<engine::Ref<engine::Object>>& pads, int index) {
    return index >= 0 && index < static_cast<int>(pads.size()) ? pads[static_cast<size_t>(index)].Get()
                                                               : nullptr;
}

// The display name at the place of the first object named like the argument, letter case ignored.
std::string DisplayName(const std::vector<engine::Ref<engine::Object>>& objects,
                        const std::vector<std::string>& names, const std::string& wanted) {
    const std::string key = Lower(wanted);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] && Lower(objects[i]->name()) == key) {
            // The two lists are matched by position, so a names list that is too short gives an
            // empty text, not a read past its end.
            return i < names.size() ? names[i] : std::string();
        }
    }
    return {};
}

// Calls a method by name on the scene's one component of a type that the HUD provides; an information line
// says when there is none to call.
void CallOnSceneComponent(const engine::World& world, const char* type, const char* method,
                          const engine::Variant& arg) {
    // Type and method are found through the registry by their text names, so no header of the HUD
    // types is needed. The compiler cannot check these names: a renamed type or method shows up as
    // the information line below and the call is skipped.
    const engine::TypeInfo* info = engine::TypeRegistry::Find(type);
    engine::Component* target = info ? world.FindObjectOfType(*info) : nullptr;
    const engine::MethodInfo* call = info ? info->FindMethod(method) : nullptr;
    if (!target || !call) {
        engine::Log::Info(std::string("MissionCreator: no ") + type + " in the scene to call " + method);
        return;
    }
    std::string error;
    call->invoke(target, arg, &error);
    if (!error.empty()) {
        engine::Log::Error(std::string("MissionCreator: ") + type + "." + method + ": " + error);
    }
}

} // namespace

ROTOR_REFLECT(MissionCreator) {
    ROTOR_FIELD(helipoints, "every helipad of the city, in a fixed order");
    ROTOR_FIELD(helpadsNames, "display name of the helipad at the same place");
    ROTOR_FIELD(helicopteros, "one object per aircraft, named by identifier");
    ROTOR_FIELD(helicoptersNames, "display name of the aircraft at the same place");
    ROTOR_FIELD(holofoteFinal, "template of the target spotlight");
    ROTOR_FIELD(holofoteFinalInstanciado, "the spotlight of the running flight");
    ROTOR_FIELD(helicopteroIntanciado, "the aircraft of the running flight");
    ROTOR_FIELD(nomeHelicoptero, "identifier of the flying aircraft");
    ROTOR_FIELD(padInicial, "index in helipoints of the start helipad");
    ROTOR_FIELD(padFinal, "index in helipoints of the target helipad");
    ROTOR_FIELD(gameFinished, "the running mission has been completed");
    ROTOR_FIELD(attractFlight, "the running flight is a show: nothing of it is stored");
    ROTOR_FIELD(heli, "flight model of the aircraft, taken at completion");
    t.template StaticField<&TakeOff::alreadyTakeOff>("alreadyTakeOff",
                                                     "read by the cameras; nothing sets it");
    ROTOR_METHOD(GetHelipadName);
    ROTOR_METHOD(GetAircraftName);
    ROTOR_METHOD(createMissions);
    ROTOR_METHOD(startGame);
    ROTOR_METHOD(checkMissionComplete);
    ROTOR_METHOD(missionCompleted);
    ROTOR_METHOD(backToMenu);
    ROTOR_METHOD(killCurrentGame);
    ROTOR_METHOD(getHelicopter);
    ROTOR_METHOD(getFinalHelipad);
    ROTOR_METHOD(Calibrate);
    ROTOR_METHOD(atualizaHolofote);
}

void MissionCreator::Awake() {
    Event<ChopperGentleContact>::Listen(*this,
                                        [this](const ChopperGentleContact&) { checkMissionComplete(); });
    Event<ChopperBackToMenu>::Listen(*this, [this](const ChopperBackToMenu&) { backToMenu(); });
    // A completion waiting when the game quits is stored before the settings' last flush.
    quitHandler_ = engine::Application::AddQuitHandler([this] {
        if (IsInvoking("missionCompleted") && !gameFinished) {
            StoreCompletion();
        }
    });
    // The checks below report setup errors and let the object go on, so a wrong list is named in
    // the log at load time and not first when a flight fails.
    const std::string who = "MissionCreator on \"" + name() + "\": ";
    if (helipoints.empty()) {
        engine::Log::Error(who + "helipoints is empty, so no mission can be flown");
    }
    if (!holofoteFinal) {
        engine::Log::Error(who + "holofoteFinal is not set, so no spotlight marks the target");
    }
    if (helpadsNames.size() != helipoints.size()) {
        engine::Log::Error(who + std::to_string(helpadsNames.size()) + " helpadsNames for " +
                           std::to_string(helipoints.size()) + " helipoints");
    }
    if (helicoptersNames.size() != helicopteros.size()) {
        engine::Log::Error(who + std::to_string(helicoptersNames.size()) + " helicoptersNames for " +
                           std::to_string(helicopteros.size()) + " helicopteros");
    }
    // PadPlace's result is compared as an optional: an empty one differs from every index, so a
    // name that cannot be parsed is reported as well as one that belongs to another place.
    for (size_t i = 0; i < helipoints.size(); ++i) {
        if (!helipoints[i]) {
            engine::Log::Error(who + "helipoints[" + std::to_string(i) + "] is not set");
        } else if (PadPlace(helipoints[i]->name(), helipoints) != i) {
            engine::Log::Error(who + "helipad \"" + helipoints[i]->name() + "\" at place " +
                               std::to_string(i + 1) +
                               " breaks the naming rule (a word without \"0\", then \"0" +
                               std::to_string(i + 1) + "\"), so mission files cannot name it");
        }
    }
}

void MissionCreator::OnDestroy() {
    // The quit handler holds this object's address, so it has to go before the object does;
    // otherwise a later quit would call into a destroyed component.
    engine::Application::RemoveQuitHandler(quitHandler_);
}

std::string MissionCreator::MissionPath(const std::string& aircraft, int index) {
    // Aircraft "abc" and index 3 give "Mission/abc/Mission_03", relative to the resources and
    // without an extension. createMissions writes the same name with ".txt".
    return "Mission/" + aircraft + "/Mission_" + TwoDigits(index);
}

// A negative index or an absent file returns nothing without a log entry, while a file that breaks
// the format is logged with the reason. Callers see the same empty result for both.
std::optional<Mission> MissionCreator::loadMission(const std::string& nomeAviao, int index,
                                                   const MissionCreator& mcreator) {
    if (index < 0) {
        return std::nullopt;
    }
    const std::string path = MissionPath(nomeAviao, index);
    std::shared_ptr<engine::TextAsset> file = engine::Resources::LoadText(path);
    if (!file) {
        return std::nullopt;
    }
    auto bad = [&path](const std::string& why) {
        engine::Log::Error("MissionCreator: mission file " + path + ": " + why + "; the series ends here");
        return std::nullopt;
    };
    // Texts of a mission are shown and dumped: bytes that are not UTF-8 (a file saved as Latin-1) are
    // replaced, with a warning naming the file.
    const std::string text = engine::json::ValidUtf8(file->text);
    if (text != file->text) {
        engine::Log::Warning("MissionCreator: mission file " + path +
                             " is not UTF-8; its bad bytes are shown as U+FFFD");
    }
    // The lines are views into text, the repaired copy, which therefore stays alive until all
    // values have been copied out.
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.size() < kMissionLines) {
        return bad("it has " + std::to_string(lines.size()) + " lines, a mission needs " +
                   std::to_string(kMissionLines));
    }
    static constexpr const char* kKeys[] = {"MISSION_TEXT", "MISSION_TYPE",   "HOUR",     "FROM",
                                            "TO",           "EVENT_VARIABLE", "WAYPOINT", "ANGLE"};
    std::string values[kMissionLines];
    // Index 6, the WAYPOINT line, is left out: the line has to be there to keep ANGLE in eighth
    // place, but its content is not read and needs no "=". The keys in front of the "=" are not
    // compared either; position alone decides.
    for (size_t i : {0, 1, 2, 3, 4, 5, 7}) {
        std::optional<std::string_view> value = ValueOf(lines[i]);
        if (!value) {
            return bad("line " + std::to_string(i + 1) + " (" + kKeys[i] + ") has no \"=\"");
        }
        values[i] = i < 6 ? Trim(*value) : std::string(*value);
    }

    Mission m;
    m.aircraft = nomeAviao;
    m.textMission = values[0];
    m.missionType = Lower(values[1]);
    m.hour = values[2];
    m.aeroportoInicial = values[3];
    m.aeroportoFinal = values[4];
    m.variavelEvento = values[5];
    // createMissions writes ANGLE=RUNWAY_ANGLE, which becomes "-999" here because of its
    // underscore; a value such as "90" is kept.
    m.angle = values[7].find('_') == std::string::npos ? values[7] : "-999";
    // The helipad names of mission 10 are not checked here, because they are needed only for the
    // distance. A wrong name in that mission first shows in startFlight, which warns and keeps the
    // previous index.
    if (index != kTimedMission) {
        std::optional<size_t> from = PadPlace(m.aeroportoInicial, mcreator.helipoints);
        std::optional<size_t> to = PadPlace(m.aeroportoFinal, mcreator.helipoints);
        if (!from || !to) {
            return bad("helipad \"" + (from ? m.aeroportoFinal : m.aeroportoInicial) +
                       "\" is not the name of the helipad at the place its name gives");
        }
        float d = engine::Vec3::Distance(mcreator.helipoints[*from]->transform().position(),
                                         mcreator.helipoints[*to]->transform().position());
        // The straight line between the pads, height included, replaces the time of day read from
        // the file. The cast drops the fraction, so 1234.9 m becomes "1234".
        m.hour = std::to_string(static_cast<long long>(d));
    }
    return m;
}

std::string MissionCreator::GetHelipadName(const std::string& helipad) {
    return DisplayName(helipoints, helpadsNames, helipad);
}

std::string MissionCreator::GetAircraftName(const std::string& aircraft) {
    return DisplayName(helicopteros, helicoptersNames, aircraft);
}

// Writes a new random series for each aircraft set in helicopteros, replacing files of the same
// name. The first folder or file that fails ends the whole run, and files written before it stay
// on disk.
void MissionCreator::createMissions() {
    namespace fs = std::filesystem;
    const int pads = static_cast<int>(helipoints.size());
    // With fewer than two helipads no route has two different ends, and an unset one would be
    // dereferenced when its name is written.
    if (pads < 2 || std::any_of(helipoints.begin(), helipoints.end(), [](const auto& p) { return !p; })) {
        engine::Log::Error("MissionCreator: createMissions needs at least two helipoints, all set");
        return;
    }
    engine::Random& random = engine::Random::Global();
    const fs::path root = fs::path(engine::Resources::resourcesPath()) / "Mission";
    for (const engine::Ref<engine::Object>& aircraft : helicopteros) {
        if (!aircraft) {
            continue;
        }
        const std::string& id = aircraft->name();
        engine::Log::Info("Criando arquivo: " + id);
        std::error_code error;
        fs::create_directories(root / id, error);
        if (error) {
            engine::Log::Error("MissionCreator: cannot create " + (root / id).string() + ": " +
                               error.message());
            return;
        }
        // Routes already in this series, either way round: a series flies each pair of pads once while
        // there are pairs left.
        std::set<std::pair<int, int>> routes;
        // The number of unordered pairs: 4 helipads give 4 * 3 / 2 = 6.
        const size_t pairs = static_cast<size_t>(pads) * static_cast<size_t>(pads - 1) / 2;
        for (int a = 0; a < kGeneratedMissions; ++a) {
            int hour = random.Range(6, 18);
            int minute = 5 * random.Range(0, 11);
            int d = 0;
            int e = 0;
            // minmax puts the smaller index first, so 2 to 5 and 5 to 2 count as one route. A
            // repeated route is drawn again while unused pairs remain. With 4 helipads, missions 0
            // to 5 use up all 6 pairs; from then on the size test ends the loop and a repeat is
            // accepted, where it would otherwise run forever.
            do {
                d = random.Range(0, pads);
                e = random.Range(0, pads);
                // Equal draws move the target to the next helipad, wrapping at the end: with 5
                // pads, 4 and 4 become 4 and 0.
                if (d == e) {
                    e = d == pads - 1 ? 0 : d + 1;
                }
            } while (!routes.insert(std::minmax(d, e)).second && routes.size() < pairs);
            const fs::path file = root / id / ("Mission_" + TwoDigits(a) + ".txt");
            // Binary mode keeps the line feeds as written on every platform; truncation removes
            // the rest of a longer older file.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            // The eight lines have to keep the order of kKeys in loadMission, which reads them by
            // position.
            out << "MISSION_TEXT=" << id << " mission\n"
                << "MISSION_TYPE=normal\n"
                << "HOUR=" << TwoDigits(hour) << ":" << TwoDigits(minute) << "\n"
                << "FROM=" << helipoints[static_cast<size_t>(d)]->name() << "\n"
                << "TO=" << helipoints[static_cast<size_t>(e)]->name() << "\n"
                << "EVENT_VARIABLE=0\n"
                << "WAYPOINT=0,0,0\n"
                << "ANGLE=RUNWAY_ANGLE\n";
            // Output is buffered, so a failure may first show at the flush; testing the stream
            // after it also catches a file that could not be opened.
            if (!out.flush()) {
                engine::Log::Error("MissionCreator: cannot write " + file.string());
                return;
            }
        }
    }
    // Missions read before are read again from the new files.
    engine::Resources::UnloadUnusedAssets();
    engine::Log::Info("TERMINOU DE GERAR AS MISSOES");
}

void MissionCreator::startGame() {
    // The last argument marks a pilot's flight, whose completion is recorded.
    startFlight(engine::Settings::GetString(MissionKeys::LAST_SELECTED_AIRCRAFT, AircraftInfo::BELL47),
                engine::Settings::GetInt(MissionKeys::MISSION_INDEX), false);
}

void MissionCreator::startFlight(const std::string& aircraftId, int index, bool attract) {
    // Cleared before anything can fail: left over from the last flight, it would make
    // missionCompleted return at once and the new landing would not count.
    gameFinished = false;
    attractFlight = attract;
    nomeHelicoptero = aircraftId;
    const std::string path = MissionPath(nomeHelicoptero, index);
    std::optional<Mission> m = loadMission(nomeHelicoptero, index, *this);
    if (!m) {
        AbortFlight("no mission " + std::to_string(index) + " for " + nomeHelicoptero + " (" + path + ")");
        return;
    }
    bool foundStart = false;
    bool foundTarget = false;
    // The loop runs to the end, so of two helipads with the same name the later one is taken.
    // Without a match padInicial or padFinal keeps its earlier value, which the warnings below
    // report.
    for (size_t i = 0; i < helipoints.size(); ++i) {
        const std::string padName = helipoints[i] ? helipoints[i]->name() : std::string();
        if (padName == m->aeroportoInicial) {
            padInicial = static_cast<int>(i);
            foundStart = true;
        }
        if (padName == m->aeroportoFinal) {
            padFinal = static_cast<int>(i);
            foundTarget = true;
        }
    }
    if (!foundStart) {
        engine::Log::Warning("MissionCreator: " + path + ": no helipad named \"" + m->aeroportoInicial +
                             "\"; the flight starts on helipad " + std::to_string(padInicial + 1) + " again");
    }
    if (!foundTarget) {
        engine::Log::Warning("MissionCreator: " + path + ": no helipad named \"" + m->aeroportoFinal +
                             "\"; the target is helipad " + std::to_string(padFinal + 1) + " again");
    }
    // Looked up through PadAt because a kept index may point to an unset or nonexistent helipad;
    // the flight cannot begin without a start position.
    engine::Object* start = PadAt(helipoints, padInicial);
    if (!start) {
        AbortFlight("there is no helipad " + std::to_string(padInicial + 1) + " to start from");
        return;
    }
    std::string error;
    engine::Object* aircraft = engine::Resources::LoadTemplate("Helicopter/" + nomeHelicoptero, &error);
    if (!aircraft) {
        AbortFlight("no aircraft template \"Helicopter/" + nomeHelicoptero + "\": " + error);
        return;
    }
    helicopteroIntanciado =
        world().Instantiate(*aircraft, start->transform().position(), start->transform().rotation());
    // Unlike the start, a missing target does not stop the flight: it goes on without a spotlight,
    // and checkMissionComplete then returns early.
    engine::Object* target = getFinalHelipad();
    if (holofoteFinal && target) {
        holofoteFinalInstanciado =
            world().Instantiate(*holofoteFinal, target->transform().position(), engine::Quat::Identity());
    }
    // The HUD's map pins the target on the pause screen's overview.
    if (auto* map = world().FindObjectOfType<OrvoMinimap2>()) {
        map->padFinalPosition = GetPadFinalPosition();
    }
    // One repeating update serves every flight.
    CancelInvoke("atualizaHolofote");
    InvokeRepeating("atualizaHolofote", kSpotlightFirstUpdate, kSpotlightPeriod);
    Invoke("Calibrate", kCalibrateDelay);
}

// Ends a failed start through the normal teardown, so FlightEnded is raised and whoever waits for
// it is told. Callers have to return right after it, as startFlight does.
void MissionCreator::AbortFlight(const std::string& why) {
    engine::Log::Error("MissionCreator: " + why + "; back to the menu");
    Invoke("killCurrentGame", 0);
}

void MissionCreator::atualizaHolofote() {
    engine::Object* aircraft = helicopteroIntanciado.Get();
    engine::Object* spotlight = holofoteFinalInstanciado.Get();
    engine::Object* pad = getFinalHelipad();
    // The repeating call is not cancelled at teardown, so a tick may come between flights; it then
    // has nothing to update.
    if (!aircraft || !spotlight || !pad) {
        return;
    }
    const engine::Vec3 target = pad->transform().position();
    spotlight->transform().SetPosition(target);
    const engine::Vec3 from = aircraft->transform().position();
    // Height is left out, so climbing straight up does not widen the light.
    float d = engine::Vec2::Distance({from.x, from.z}, {target.x, target.z});
    // 1000 m gives 2, and 4000 m would give 8 but is held at 5.
    float s = std::min(d / kSpotlightMetresPerWidth, kSpotlightMaxWidth);
    if (s <= kSpotlightHiddenWidth) {
        spotlight->SetActive(false);
        return;
    }
    spotlight->SetActive(true);
    // x and z follow the distance while y keeps its own scale, so the light widens without growing
    // taller.
    spotlight->transform().SetLocalScale({s, spotlight->transform().localScale().y, s});
}

void MissionCreator::checkMissionComplete() {
    engine::Object* aircraft = helicopteroIntanciado.Get();
    engine::Object* pad = getFinalHelipad();
    if (!aircraft || !pad) {
        return;
    }
    // Here height counts too, unlike the spotlight's distance, so a contact high above or below
    // the helipad is farther from it.
    float d = engine::Vec3::Distance(aircraft->transform().position(), pad->transform().position());
    if (d < COMPLETE_DISTANCE) {
        CallOnSceneComponent(world(), "MissionCompleteLabel", "setEnable", true);
        // The flight model is found by tag and not through helicopteroIntanciado, so the aircraft
        // needs the tag "Helicopter" for stopafterland to be called. Without it the mission is
        // still completed.
        if (engine::Object* tagged = world().FindWithTag("Helicopter")) {
            heli = tagged->GetComponent<ChopperController>();
            if (heli) {
                heli->stopafterland();
            }
        }
        // A second gentle contact during the wait schedules this again. The first call to run
        // stores the result, which cancels those still pending, and gameFinished turns away any
        // other.
        Invoke("missionCompleted", kCompletionDelay);
    } else if (d < HINT_DISTANCE) {
        CallOnSceneComponent(world(), "PlayerInfosHud", "setText", std::string(HINT_TEXT));
    }
}

void MissionCreator::missionCompleted() {
    if (gameFinished) {
        return;
    }
    StoreCompletion();
    backToMenu();
}

void MissionCreator::StoreCompletion() {
    // Set before the show-flight exit below, so that the callers' tests of gameFinished hold for
    // both kinds of flight. The timer, a quit and a teardown all end up here, and whichever comes
    // first does the storing.
    gameFinished = true;
    CancelInvoke("missionCompleted");
    // A show flight lands like a pilot's but leaves the pilot's record alone, whichever way it ends.
    if (attractFlight) {
        engine::Log::Info("Mission Creator - show flight landed; nothing is stored");
        return;
    }
    // The mission index comes from the settings, not from startFlight's argument, so MISSION_INDEX
    // has to hold the flown mission until this has run.
    const std::string key =
        MissionKeys::CompletionKey(nomeHelicoptero, engine::Settings::GetInt(MissionKeys::MISSION_INDEX));
    engine::Log::Info(key);
    engine::Settings::SetInt(key, 1);
    // On disk at once: a game killed before the next flush keeps the completion.
    engine::Settings::Save();
    engine::Log::Info("Mission Creator - missionCompleted  ");
}

void MissionCreator::backToMenu() {
    // Schedules the teardown and returns, so the event handler that asked for it finishes before
    // the flight's objects are destroyed.
    Invoke("killCurrentGame", kTeardownDelay);
}

void MissionCreator::killCurrentGame() {
    // A completion still waiting (the flight ended in the seconds after the touch) is stored now, for the
    // flight that ends here, not left for the next one.
    if (IsInvoking("missionCompleted") && !gameFinished) {
        StoreCompletion();
    }
    StartCoroutine(Camerafade());
    // Either object may be absent here, since a start that failed comes this way as well.
    if (helicopteroIntanciado) {
        world().Destroy(helicopteroIntanciado.Get());
    }
    if (holofoteFinalInstanciado) {
        world().Destroy(holofoteFinalInstanciado.Get());
    }
    // Raised last, when the completion has been stored and both objects have been given up, so a
    // listener may react to a flight that is over. The name still belongs to the flight that
    // ended.
    Event<FlightEnded>::Raise(world(), {nomeHelicoptero});
}

engine::Routine MissionCreator::Camerafade() {
    engine::FadeOverlay::Add(world()).FadeTo(kFadeOpacity, kFadeTime);
    // The wait is as long as the first fade, so the overlay reaches 0.7 before it is faded back to
    // 0. As a coroutine it spreads over later frames and does not hold up killCurrentGame.
    co_await engine::WaitForSeconds{kFadeTime};
    engine::FadeOverlay::Add(world()).FadeTo(0, kFadeTime);
}

void MissionCreator::Calibrate() {
    CalibrationManager::Calibrate();
}

engine::Object* MissionCreator::getHelicopter() {
    return helicopteroIntanciado.Get();
}

engine::Object* MissionCreator::getFinalHelipad() {
    return PadAt(helipoints, padFinal);
}

engine::Vec3 MissionCreator::GetPadFinalPosition() {
    engine::Object* pad = getFinalHelipad();
    // Without a target the world origin is returned, which OrvoMinimap2 places in the middle of
    // the overview map.
    return pad ? pad->transform().position() : engine::Vec3::Zero();
}

} // namespace game
