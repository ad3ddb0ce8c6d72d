// Mission files into mission records: the fields read by position, the distance from the helipads' places,
// the eleventh mission's kept HOUR, files that end a series, the name tables and the generator.

#include "MissionFixture.h"
#include "engine/core/Random.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using game::Mission;
using game::MissionCreator;
using missions_test::MissionFixture;

using MissionLoader = MissionFixture;

// The HOUR of 09:45 does not survive the load: for this mission, index 0, the field takes the
// distance between the FROM and TO pads in whole metres, as text. The aircraft comes from the
// argument, not from the file. The WAYPOINT line leaves waypoints empty, and reward, for which the
// file has no line, is an empty string.
TEST_F(MissionLoader, ReadsTheFieldsByPositionAndTheDistanceBetweenThePads) {
    Creator({{0, 0, 0}, {300, 0, 400}, {300.6f, 0.5f, 400}});
    WriteMission(
        "Bell47", 0,
        "MISSION_TEXT=Bell47 mission\nMISSION_TYPE=NORMAL\nHOUR=09:45\nFROM=Helipad01\nTO=Helipad03\n"
        "EVENT_VARIABLE=7\nWAYPOINT=1,2,3\nANGLE=RUNWAY_ANGLE\n");
    std::optional<Mission> m = MissionCreator::loadMission("Bell47", 0, *creator);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->textMission, "Bell47 mission");
    EXPECT_EQ(m->missionType, "normal");
    EXPECT_EQ(m->hour, "500") << "500.7 m between the pads, truncated";
    EXPECT_EQ(m->aircraft, "Bell47");
    EXPECT_EQ(m->aeroportoInicial, "Helipad01");
    EXPECT_EQ(m->aeroportoFinal, "Helipad03");
    EXPECT_EQ(m->variavelEvento, "7");
    EXPECT_TRUE(m->waypoints.empty());
    EXPECT_EQ(m->reward, "");
    // An ANGLE that names a runway instead of giving a number is stored as "-999".
    EXPECT_EQ(m->angle, "-999");
}

// One line of an otherwise generated file, and the field it gives.
struct LineCase {
    size_t line;      // 0-based line replaced
    const char* text; // its text
    // A pointer to member lets one loop check a different field of the record in each case.
    std::string Mission::*field;
    const char* expected;
};

TEST_F(MissionLoader, TrimsLowerCasesAndKeepsTheTextUpToASecondEquals) {
    Creator({{0, 0, 0}, {100, 0, 0}});
    // The cut at the second equals sign comes before the value is judged: "ANGLE=90=RUNWAY_ANGLE"
    // is first shortened to "90", so the runway word is gone and the result is "90", not "-999".
    // In the same way "12=34" gives "12". The "\r" case stands for a file with Windows line ends.
    const LineCase cases[] = {
        {0, "  MISSION_TEXT=  Rooftop run \t", &Mission::textMission, "Rooftop run"},
        {1, "MISSION_TYPE=Rescue\r", &Mission::missionType, "rescue"},
        {3, " FROM = Helipad01 ", &Mission::aeroportoInicial, "Helipad01"},
        {5, "EVENT_VARIABLE=12=34", &Mission::variavelEvento, "12"},
        {7, "ANGLE=45", &Mission::angle, "45"},
        {7, "ANGLE=90=RUNWAY_ANGLE", &Mission::angle, "90"},
        {7, "ANGLE=LEFT_RUNWAY", &Mission::angle, "-999"},
    };
    int n = 0;
    for (const LineCase& c : cases) {
        std::vector<std::string> lines{"MISSION_TEXT=x", "MISSION_TYPE=normal", "HOUR=10:30",
                                       "FROM=Helipad01", "TO=Helipad02",        "EVENT_VARIABLE=0",
                                       "WAYPOINT=0,0,0", "ANGLE=RUNWAY_ANGLE"};
        // The seven other lines stay valid, so a failure can only come from the replaced one. The
        // fields are read by position, so the number picks the field: 0 is MISSION_TEXT, 7 is
        // ANGLE.
        lines[c.line] = c.text;
        std::string text;
        for (const std::string& l : lines) {
            text += l + "\n";
        }
        // Each case gets an aircraft name of its own, Case0, Case1 and so on, so that no case can
        // read the file of the one before.
        const std::string aircraft = "Case" + std::to_string(n++);
        WriteMission(aircraft, 0, text);
        std::optional<Mission> m = MissionCreator::loadMission(aircraft, 0, *creator);
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ((*m).*c.field, c.expected) << c.text;
    }
}

// Indices count from 0, so the eleventh mission is index 10. Both files hold the same text and
// only the index differs: index 9 shows the 250 m between the pads, index 10 the 17:35 from its
// file.
TEST_F(MissionLoader, TheEleventhMissionKeepsItsHour) {
    Creator({{0, 0, 0}, {250, 0, 0}});
    WriteMission("Bell47", 9, MissionText("Helipad01", "Helipad02", "17:35"));
    WriteMission("Bell47", 10, MissionText("Helipad01", "Helipad02", "17:35"));
    EXPECT_EQ(MissionCreator::loadMission("Bell47", 9, *creator)->hour, "250");
    EXPECT_EQ(MissionCreator::loadMission("Bell47", 10, *creator)->hour, "17:35");
}

TEST_F(MissionLoader, NoFileIsNoMissionAndNoError) {
    Creator({{0, 0, 0}, {250, 0, 0}});
    engine::LogCapture log;
    EXPECT_FALSE(MissionCreator::loadMission("Nobody", 0, *creator));
    // A negative index is treated like a missing file: no mission and no error. A caller can
    // therefore probe an index without filling the log.
    EXPECT_FALSE(MissionCreator::loadMission("Bell47", -1, *creator));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // The index is padded to two digits and the file name has no extension.
    EXPECT_EQ(MissionCreator::MissionPath("Bell47", 7), "Mission/Bell47/Mission_07");
    EXPECT_EQ(MissionCreator::MissionPath("Bell47", 10), "Mission/Bell47/Mission_10");
}

// Files that cannot be flown are no mission, with an error naming the file and what is wrong with it.
TEST_F(MissionLoader, AFileThatIsNoMissionIsNamedInAnError) {
    // With three pads in the scene, Helipad04 has a well-formed name but no pad behind it.
    // Helipad1 and Helipad010 fail on the number of digits instead, which has to be two.
    Creator({{0, 0, 0}, {250, 0, 0}, {0, 0, 250}});
    std::string sevenLines = MissionText("Helipad01", "Helipad02");
    // rfind gives the place of the line break before ANGLE. The + 1 keeps that break, so exactly
    // the last line goes and seven whole lines are left.
    sevenLines.erase(sevenLines.rfind("\nANGLE") + 1);
    const std::pair<std::string, const char*> cases[] = {
        {"MISSION_TEXT=x\nMISSION_TYPE=normal\nHOUR=10:30\nFROM=Helipad01\nTO=Helipad02\n", "it has 5 lines"},
        {sevenLines, "it has 7 lines"},
        {"MISSION_TEXT=x\nMISSION_TYPE=normal\nHOUR 10:30\nFROM=Helipad01\nTO=Helipad02\nEVENT_VARIABLE=0\n"
         "WAYPOINT=0,0,0\nANGLE=1\n",
         "line 3 (HOUR) has no \"=\""},
        {MissionText("Helipad1", "Helipad02"), "\"Helipad1\""},
        {MissionText("Helipad01", "Helipad010"), "\"Helipad010\""},
        {MissionText("Helipad01", "Helipad04"), "\"Helipad04\""},
        {MissionText("Roof02", "Helipad01"), "\"Roof02\""},
        {MissionText("Helipad01", ""), "\"\""},
    };
    int n = 0;
    for (const auto& [text, why] : cases) {
        const std::string aircraft = "Bad" + std::to_string(n++);
        WriteMission(aircraft, 0, text);
        // A new capture for each case keeps an error of an earlier file from satisfying the checks
        // of this one. The echo is off just around the load, because the error is expected and
        // would clutter the test output.
        engine::LogCapture log;
        engine::Log::SetEchoToStderr(false);
        EXPECT_FALSE(MissionCreator::loadMission(aircraft, 0, *creator)) << why;
        engine::Log::SetEchoToStderr(true);
        EXPECT_TRUE(
            log.Contains(engine::LogLevel::Error, "mission file Mission/" + aircraft + "/Mission_00: "))
            << log.All();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, why)) << log.All();
    }
}

TEST_F(MissionLoader, NameTablesIgnoreLetterCase) {
    MissionCreator& c = Creator({{0, 0, 0}, {250, 0, 0}}, {"Downtown Plaza", "Central Station"});
    engine::Object* aircraft = world.CreateObject("Bell47");
    // Objects and display names are two lists matched by index, so both have to grow together. The
    // lookup compares with the object's name and returns the display name at the same place.
    c.helicopteros.emplace_back(aircraft);
    c.helicoptersNames.push_back("Bell 47");
    EXPECT_EQ(c.GetHelipadName("helipad02"), "Central Station");
    EXPECT_EQ(c.GetHelipadName("Helipad03"), "");
    EXPECT_EQ(c.GetAircraftName("BELL47"), "Bell 47");
    EXPECT_EQ(c.GetAircraftName("Apache"), "");
    // The second pad stays in the scene while its display name goes. The lookup must then return
    // an empty string and not read past the end of the shorter list.
    c.helpadsNames.pop_back();
    EXPECT_EQ(c.GetHelipadName("Helipad02"), "") << "a pad beyond the display names has none";
}

TEST_F(MissionLoader, TheDebugDumpIsOneLogEntry) {
    Creator({{0, 0, 0}, {250, 0, 0}});
    WriteMission("Bell47", 0, MissionText("Helipad01", "Helipad02"));
    // The capture starts before the load, so the count of one also shows that loading a good file
    // logs nothing at Info level. The 250 in the expected text is the distance that took the place
    // of HOUR.
    engine::LogCapture log;
    MissionCreator::loadMission("Bell47", 0, *creator)->imprimir();
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "--------------\nTest mission\nnormal\n250\nBell47\n\n-999\n"
                             "FROM: Helipad01\nTO: Helipad02\nDistanciaEvento: 0\nNO WAYPOINTS"))
        << log.All();
}

TEST_F(MissionLoader, AHelipadOutOfTheNamingRuleIsNamedWhenTheSceneWakes) {
    engine::Object* pad = world.CreateObject("Roof02");
    engine::Object* object = world.CreateObject("MissionCreator");
    // The object is switched off before the component is added, so that the pad can be put in its
    // list before the checks run. They run at SetActive(true), inside the capture. The display
    // names and the spotlight are left unset on purpose, which gives the other two errors.
    object->SetActive(false);
    auto* c = object->AddComponent<MissionCreator>();
    c->helipoints.emplace_back(pad);
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    object->SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "helipad \"Roof02\" at place 1 breaks the naming rule"))
        << log.All();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "0 helpadsNames for 1 helipoints")) << log.All();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "holofoteFinal is not set")) << log.All();
}

// Eleven files per aircraft between two different pads, each one a mission the loader reads.
TEST_F(MissionLoader, TheGeneratorWritesElevenMissionsPerAircraft) {
    MissionCreator& c = Creator({{0, 0, 0}, {250, 0, 0}, {0, 0, 600}});
    for (const char* id : {"Bell47", "UFO"}) {
        c.helicopteros.emplace_back(world.CreateObject(id));
    }
    // A fixed seed makes the generator draw the same routes and hours in each run of the test.
    engine::Random::Global().Seed(3);
    engine::LogCapture log;
    c.createMissions();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Criando arquivo: Bell47"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Criando arquivo: UFO"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "TERMINOU DE GERAR AS MISSOES"));
    for (const char* id : {"Bell47", "UFO"}) {
        for (int i = 0; i < 11; ++i) {
            std::optional<Mission> m = MissionCreator::loadMission(id, i, c);
            ASSERT_TRUE(m) << id << " " << i;
            EXPECT_EQ(m->textMission, std::string(id) + " mission");
            EXPECT_NE(m->aeroportoInicial, m->aeroportoFinal);
            // Just the eleventh mission still shows the HOUR the generator wrote; in the others
            // the loader has put the distance there. The text is HH:MM, so the hour starts at 0
            // and the minute at 3. Accepted are 06:00 to 17:50 in steps of five minutes, with no
            // minute above 50.
            if (i == 10) {
                int hour = std::stoi(m->hour.substr(0, 2));
                int minute = std::stoi(m->hour.substr(3, 2));
                EXPECT_EQ(m->hour.size(), 5u);
                EXPECT_TRUE(hour >= 6 && hour <= 17 && minute % 5 == 0 && minute <= 50) << m->hour;
            }
        }
        // The series ends at index 10, and the missing file at index 11 is how a reader finds that
        // end.
        EXPECT_FALSE(MissionCreator::loadMission(id, 11, c));
    }
}

// A series flies every pair of pads at most once while pairs are left: eleven routes from six pads (fifteen
// pairs), and all three pairs, some twice, from three.
TEST_F(MissionLoader, TheGeneratorRepeatsARouteOnlyWhenNoneIsLeft) {
    struct Case {
        int pads;
        size_t routes; // distinct pairs in the series of eleven
    };
    for (const Case& c : {Case{6, 11}, Case{3, 3}}) {
        std::vector<engine::Vec3> places;
        for (int i = 0; i < c.pads; ++i) {
            places.push_back({100.0f * static_cast<float>(i), 0, 0});
        }
        MissionCreator& creator = Creator(places);
        creator.helicopteros.emplace_back(world.CreateObject("Bell206"));
        // Several seeds are tried so that the result does not hang on one lucky draw.
        for (uint64_t seed : {1u, 2u, 3u}) {
            engine::Random::Global().Seed(seed);
            creator.createMissions();
            // The inner set sorts its two names, so a flight from pad 1 to pad 2 and one from 2 to
            // 1 count as the same route. The outer set then holds the distinct pairs: with three
            // pads there are 3 * 2 / 2 = 3, however the eleven flights are spread over them.
            std::set<std::set<std::string>> routes;
            for (int i = 0; i < 11; ++i) {
                std::optional<Mission> m = MissionCreator::loadMission("Bell206", i, creator);
                ASSERT_TRUE(m);
                routes.insert({m->aeroportoInicial, m->aeroportoFinal});
            }
            EXPECT_EQ(routes.size(), c.routes) << c.pads << " pads, seed " << seed;
        }
    }
}

} // namespace

TEST_F(MissionLoader, AFileThatIsNotUtf8HasItsBadBytesReplacedSoItCanBeShownAndDumped) {
    Creator({{0, 0, 0}, {0, 0, 100}});
    // "Missão" as a Latin-1 editor saves it.
    WriteMission("Bell47", 0,
                 "MISSION_TEXT=Miss\xE3o\nMISSION_TYPE=normal\nHOUR=10:30\nFROM=Helipad01\n"
                 "TO=Helipad02\nEVENT_VARIABLE=0\nWAYPOINT=0,0,0\nANGLE=0\n");
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    std::optional<Mission> m = MissionCreator::loadMission("Bell47", 0, *creator);
    engine::Log::SetEchoToStderr(true);
    ASSERT_TRUE(m);
    // The single byte E3 becomes the three bytes EF BF BD, which are U+FFFD in UTF-8; the letters
    // around it stay. The mission still loads, with a warning and not an error.
    EXPECT_EQ(m->textMission, "Miss\xEF\xBF\xBDo");
    // dump() throws on a string that is not valid UTF-8, so without the replacement this line
    // would end the test with an exception.
    EXPECT_EQ(nlohmann::json(m->textMission).dump(), "\"Miss\xEF\xBF\xBDo\"") << "the JSON writer takes it";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << log.All();
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Warning,
        "mission file Mission/Bell47/Mission_00 is not UTF-8; its bad bytes are shown as U+FFFD"))
        << log.All();
}
