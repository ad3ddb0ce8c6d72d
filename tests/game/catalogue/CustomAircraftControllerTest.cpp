// The aircraft and livery catalogue: its two parsers, the resource and streaming-assets readers, applying,
// storing and restoring a livery, and what each failure logs. Every test has a content folder of its own.

#include "game/catalogue/CustomAircraftController.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/data/WebRequest.h"
#include "engine/render/Image.h"
#include "game/missions/MissionFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using game::CustomAircraftController;

// Checks the catalogue at two levels: the parsers on literal text from tables, and the controller
// in a running world against files written to disk. A controller test writes its files first,
// because Make activates the controller and that already reads the resource list. The livery files
// are loaded by a further call, and only then can a livery be applied. Results are read from the
// materials, the stored settings and a log capture. The switch that echoes the log to stderr is
// global, so each test that turns it off turns it on again.
struct ListCase {
    const char* name;
    const char* text;
    std::vector<std::string> ids;
};

class AircraftListText : public ::testing::TestWithParam<ListCase> {};

// The text is cut at semicolons, each piece is trimmed, and pieces left empty are dropped. The
// line break after the last semicolon therefore adds no identifier.
TEST_P(AircraftListText, GivesTheIdentifiersInOrder) {
    EXPECT_EQ(game::ParseAircraftList(GetParam().text), GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, AircraftListText,
    ::testing::Values(
        ListCase{"SpacesAndATrailingSemicolon", " Bell47 ;\n Bell206 ;\n", {"Bell47", "Bell206"}},
        ListCase{"EmptyPiecesSkipped", ";;Bell47;;;UFO", {"Bell47", "UFO"}},
        ListCase{"OnlySeparators", " ; ;\t;", {}}, ListCase{"Nothing", "", {}},
        // A list saved as Latin-1: the identifier is stored and dumped, so it must be UTF-8.
        ListCase{"BytesThatAreNotUtf8", "Bell47;Miss\xE3o", {"Bell47", "Miss\xEF\xBF\xBDo"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LiveryCase {
    const char* name;
    const char* text;
    std::vector<std::string> labels; // one per livery
};

// Fields are counted off in threes, and an empty field keeps its place, unlike in the aircraft
// list. A closing semicolon leaves a seventh, blank field, which starts no row. ";;;x.png" is four
// fields: one row with an empty label and one field left over.
class LiveryText : public ::testing::TestWithParam<LiveryCase> {};

TEST_P(LiveryText, GivesOneLiveryPerWholeRowOfThreeFields) {
    std::vector<std::string> labels;
    for (const game::LiveryRow& row : game::ParseLiveryRows(GetParam().text)) {
        labels.push_back(row.label);
    }
    EXPECT_EQ(labels, GetParam().labels);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, LiveryText,
                         ::testing::Values(LiveryCase{"SevenFieldsGiveTwo",
                                                      "a.png;b.png;Trainer;\nc.png;d.png;Classic;",
                                                      {"Trainer", "Classic"}},
                                           LiveryCase{"AnIncompleteLastRowIsIgnored",
                                                      " a.png ; b.png ; One ;c.png;d.png",
                                                      {"One"}},
                                           LiveryCase{"EmptyFieldsCount", ";;;x.png", {""}},
                                           LiveryCase{"Nothing", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Trimming covers tabs and line breaks as well as spaces. In the Latin-1 label the byte E1 would
// open a three-byte UTF-8 sequence, but the "s" after it cannot continue one, so that byte alone
// is replaced and the rest of the label stays.
TEST(LiveryRows, KeepTheIconAndTextureNamesTrimmed) {
    const std::vector<game::LiveryRow> rows = game::ParseLiveryRows("\n Icon.png ;\tPaint.png; Police \n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].icon, "Icon.png");
    EXPECT_EQ(rows[0].texture, "Paint.png");
    EXPECT_EQ(rows[0].label, "Police");
    const std::vector<game::LiveryRow> latin1 = game::ParseLiveryRows("I.png;T.png;Cl\xE1ssica");
    ASSERT_EQ(latin1.size(), 1u);
    EXPECT_EQ(latin1[0].label, "Cl\xEF\xBF\xBDssica") << "a label saved as Latin-1 shows U+FFFD";
}

// A content folder of its own per test (the mission tests' fixture), with the catalogue's files.
class Catalogue : public missions_test::MissionFixture {
protected:
    void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the line breaks as written on every platform. The stream is a
        // temporary that closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    // A 2 x 2 picture of one colour.
    void WritePicture(const std::filesystem::path& file, engine::Color colour) {
        std::filesystem::create_directories(file.parent_path());
        std::string error;
        // A failed ASSERT returns from this helper only, and the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(engine::WritePng(file.string(), engine::Image(2, 2, colour), error)) << error;
    }
    // Bell47 with two liveries and Bell206 without a livery file, in the resources.
    void WriteResourceCatalogue() {
        Write(dir / "Resources/Helicopter/AircraftList.txt", " Bell47 ;\n Bell206 ;\n");
        Write(
            dir / "Resources/Helicopter/Bell47/Bell47-Textures.txt",
            "Bell47_Trainer.png;Bell47_Trainer.png;Trainer;\nBell47_Classic.png;Bell47_Classic.png;Classic;");
        // Livery 0 is pure red and livery 1 pure green, so one colour channel of a pixel tells
        // which of them was applied.
        WritePicture(dir / "Resources/Helicopter/Bell47/Bell47_Trainer.png", {1, 0, 0, 1});
        WritePicture(dir / "Resources/Helicopter/Bell47/Bell47_Classic.png", {0, 1, 0, 1});
    }
    // The catalogue on a new object, with materials of these names.
    CustomAircraftController& Make(const std::vector<std::string>& materials = {}) {
        engine::Object* o = world.CreateObject("CustomAircraftController");
        // The object stays inactive until its materials are in place, so the controller finds the
        // full list when it is activated. The world owns the object, and the reference returned is
        // good only as long as that object lives.
        o->SetActive(false);
        auto* c = o->AddComponent<CustomAircraftController>();
        for (const std::string& name : materials) {
            auto m = std::make_shared<engine::Material>();
            m->name = name;
            c->listOfAircraftMaterial.push_back(m);
        }
        o->SetActive(true);
        return *c;
    }
    // Turns a number of frames into the seconds that Run expects.
    void Frames(int n) { Run(static_cast<float>(n) * missions_test::kFrame); }
};

TEST_F(Catalogue, TheResourceListAndLiveryFilesGiveEveryPath) {
    WriteResourceCatalogue();
    CustomAircraftController& c = Make();
    EXPECT_EQ(CustomAircraftController::instance().Get(), &c);
    // The two aircraft are known as soon as the controller is active, before any livery file has
    // been loaded.
    ASSERT_EQ(CustomAircraftController::GetListOfCustomAircrafts().size(), 2u);
    c.LoadTextfileInfoFromResources();
    const game::CustomAircraft* bell47 = CustomAircraftController::GetCustomAircraft("Bell47");
    ASSERT_NE(bell47, nullptr);
    EXPECT_TRUE(bell47->fromResources);
    EXPECT_EQ(bell47->listOfLabels, (std::vector<std::string>{"Trainer", "Classic"}));
    // The two paths are built differently: the texture keeps its extension, while the icon goes
    // through the Icons folder and drops it.
    EXPECT_EQ(bell47->listOfLiveryTexture[1], "Helicopter/Bell47/Bell47_Classic.png");
    EXPECT_EQ(bell47->listOfLiveryIcons[1], "Helicopter/Bell47/Icons/Bell47_Classic");
    // An aircraft without a livery file stays in the catalogue with empty lists, so a caller has
    // to expect an aircraft with no livery.
    EXPECT_TRUE(CustomAircraftController::GetCustomAircraft("Bell206")->listOfLabels.empty());
    EXPECT_EQ(CustomAircraftController::GetCustomAircraft("bell47"), nullptr) << "exact identifiers only";
}

// The material is the first whose name holds the identifier; livery 0 is stored as 1, and a restore applies
// the stored livery again.
TEST_F(Catalogue, ALiveryIsAppliedStoredPlusOneAndRestored) {
    WriteResourceCatalogue();
    // "Bell407_Livery" does not contain "Bell47", since a 0 stands between the 4 and the 7. The
    // second name holds it in the middle and is chosen, and the third would match too but comes
    // later.
    CustomAircraftController& c = Make({"Bell407_Livery", "Hangar_Bell47_Paint", "Bell47_Other"});
    c.LoadTextfileInfoFromResources();
    engine::Material& paint = *c.listOfAircraftMaterial[1];
    CustomAircraftController::ChangeAircraftTexture("Bell47", 0);
    // Storing the index plus one keeps 0 free to mean that nothing was stored, which is also what
    // GetInt gives for a missing key.
    EXPECT_EQ(engine::Settings::GetInt("SAVED_TEXTURE" + std::string("Bell47")), 1);
    ASSERT_NE(paint.mainTexture, nullptr);
    EXPECT_EQ(paint.mainTexture->GetPixel(0, 0).r, 1);
    EXPECT_EQ(c.listOfAircraftMaterial[0]->mainTexture, nullptr);
    EXPECT_EQ(c.listOfAircraftMaterial[2]->mainTexture, nullptr);

    CustomAircraftController::ChangeAircraftTexture("Bell47", 1);
    // Clearing the texture makes sure that the green found below comes from the restore and not
    // from the change just before it.
    paint.mainTexture = nullptr;
    CustomAircraftController::RestoreSavedAircraftsTexture();
    ASSERT_NE(paint.mainTexture, nullptr);
    EXPECT_EQ(paint.mainTexture->GetPixel(0, 0).g, 1) << "the stored livery 2 comes back";
}

// The action is a plain function pointer, which a lambda can become only if it captures nothing,
// so each case gets all it needs through the controller passed in.
struct FailureCase {
    const char* name;
    void (*act)(CustomAircraftController&);
    const char* message; // logged as an error
    int stored;          // "SAVED_TEXTURE" + "Bell47" afterwards
};

class CatalogueFailures : public Catalogue, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CatalogueFailures, LogTheirMessageAndStoreNothingWrong) {
    WriteResourceCatalogue();
    // Replaces the two-row file with a single row whose picture does not exist. Livery 0 is then
    // listed but cannot be loaded, and livery 1 is not listed at all.
    Write(dir / "Resources/Helicopter/Bell47/Bell47-Textures.txt", "a.png;Missing.png;Gone");
    CustomAircraftController& c = Make({"Bell47_Livery"});
    c.LoadTextfileInfoFromResources();
    // The capture begins after the loading, so the message has to come from the action itself.
    // Turning the echo off quiets stderr only, and the capture still receives the errors.
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    GetParam().act(c);
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, GetParam().message)) << log.All();
    // The key read is Bell47's in every case, including the one that acts on UFO, where it must
    // stay untouched at 0.
    EXPECT_EQ(engine::Settings::GetInt("SAVED_TEXTURE" + std::string("Bell47")), GetParam().stored);
    EXPECT_EQ(c.listOfAircraftMaterial[0]->mainTexture, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, CatalogueFailures,
    ::testing::Values(FailureCase{"NoMaterial",
                                  [](CustomAircraftController&) {
                                      // The only material made is "Bell47_Livery", so the search
                                      // for a name holding "UFO" finds none.
                                      CustomAircraftController::ChangeAircraftTexture("UFO", 0);
                                  },
                                  "No material found for aircraft UFO", 0},
                      FailureCase{"MissingTexture",
                                  [](CustomAircraftController&) {
                                      // The choice is stored even though its picture cannot be
                                      // loaded, hence 1 for livery 0. The message gives the path
                                      // without its extension.
                                      CustomAircraftController::ChangeAircraftTexture("Bell47", 0);
                                  },
                                  "Image not found: Helicopter/Bell47/Missing", 1},
                      FailureCase{"UnlistedLivery",
                                  [](CustomAircraftController&) {
                                      // Index 1 lies just past the single row. It is refused
                                      // before anything is stored, so the setting stays at 0.
                                      CustomAircraftController::ChangeAircraftTexture("Bell47", 1);
                                  },
                                  "No livery 1 listed for aircraft Bell47", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Catalogue, WithoutAnAircraftListTheCatalogueIsEmpty) {
    // The list is read while Make activates the controller, so the capture has to exist before
    // that call.
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    Make();
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Aircraft list not found at: Helicopter/AircraftList"));
    EXPECT_TRUE(CustomAircraftController::GetListOfCustomAircrafts().empty());
}

// Streaming-assets files are read through the web request, which serves only files inside the folder: a
// livery naming a file outside it, or another scheme, logs the request's error and leaves the texture 1 x 1.
TEST_F(Catalogue, StreamingAssetsReadThroughTheContainedReader) {
    const std::filesystem::path streaming = dir / "StreamingAssets" / "Helicopter";
    Write(streaming / "AircraftList.txt", "Dolphin");
    // Three rows: a picture inside the folder, a path that climbs out of it, and a web address.
    // They become liveries 0, 1 and 2.
    Write(streaming / "Dolphin" / "Dolphin-Textures.txt",
          "i.png;Rescue.png;Rescue;i.png;../../../x.png;Outside;i.png;http://example.com/x.png;Web");
    WritePicture(streaming / "Dolphin" / "Rescue.png", {0, 0, 1, 1});
    // Three steps up from the Dolphin folder lead exactly here. The file exists, so the error for
    // livery 1 cannot be put down to a missing file.
    Write(dir / "x.png", "not reached");
    engine::Log::SetEchoToStderr(false);
    CustomAircraftController& c = Make({"Dolphin_Livery"});
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(c.listOfCustomAircraft.empty()) << "no resource list here";
    // Reading the list is a coroutine, and when the list is in, it sends the named message to the
    // given object. Here that is the controller's own object, and the message starts the reading
    // of the livery files. The frames that follow let both stages finish.
    c.StartCoroutine(
        c.LoadAircraftListFromStreamingAssets(&c.gameObject(), "LoadTextfileInfoFromStreamingAssetsStart"));
    Frames(4);
    const game::CustomAircraft* dolphin = CustomAircraftController::GetCustomAircraft("Dolphin");
    ASSERT_NE(dolphin, nullptr);
    EXPECT_FALSE(dolphin->fromResources);
    ASSERT_EQ(dolphin->listOfLiveryTexture.size(), 3u);
    // Streaming paths are full file URLs because they go to the web request, while resource paths
    // are relative and have no scheme.
    EXPECT_EQ(dolphin->listOfLiveryTexture[0],
              "file://" + engine::streamingAssetsPath() + "/Helicopter/Dolphin/Rescue.png");

    engine::Material& paint = *c.listOfAircraftMaterial[0];
    CustomAircraftController::ChangeAircraftTexture("Dolphin", 0);
    // The picture arrives through a request and not within the call, so frames must pass before
    // the texture can be checked.
    Frames(2);
    ASSERT_NE(paint.mainTexture, nullptr);
    EXPECT_EQ(paint.mainTexture->width(), 2) << "the download arrived";
    for (int livery : {1, 2}) {
        // A new capture for each livery, so that the error from the first cannot satisfy the check
        // for the second.
        engine::LogCapture log;
        engine::Log::SetEchoToStderr(false);
        CustomAircraftController::ChangeAircraftTexture("Dolphin", livery);
        Frames(2);
        engine::Log::SetEchoToStderr(true);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot fetch")) << log.All();
        // Livery 0 left a 2 x 2 picture, so a width of 1 shows that the failed request did not
        // simply keep the old texture.
        EXPECT_EQ(paint.mainTexture->width(), 1) << "livery " << livery;
        EXPECT_EQ(paint.mainTexture->height(), 1);
    }
}

TEST_F(Catalogue, AMissingStreamingListLogsAndDeliversNothing) {
    // The capture also holds the error for the missing resource list, which Make causes. The text
    // expected below includes the full streaming path, so that earlier message cannot match it.
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    CustomAircraftController& c = Make();
    // A bare object with no component to handle the message. The last check searches the log for
    // the message's name, which must not turn up when the list was never read.
    engine::Object* receiver = world.CreateObject("Receiver");
    c.StartCoroutine(c.LoadAircraftListFromStreamingAssets(receiver, "NoSuchMessage"));
    Frames(2);
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Aircraft list not found at: " + engine::streamingAssetsPath() +
                                                  "/Helicopter/AircraftList.txt"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "NoSuchMessage")) << "the callback is not delivered";
}

TEST_F(Catalogue, ATextureBufferHoldsOneByOneTexturesClampedAndBilinear) {
    engine::Log::SetEchoToStderr(false);
    CustomAircraftController& c = Make();
    engine::Log::SetEchoToStderr(true);
    const auto buffer = CustomAircraftController::CreateTextureBuffer(3);
    ASSERT_EQ(buffer.size(), 3u);
    // The static call also hands the new textures to the active controller, so Make has to come
    // first.
    EXPECT_EQ(c.listOfIconTexture, buffer);
    EXPECT_EQ(buffer[2]->width(), 1);
    EXPECT_EQ(buffer[2]->wrapMode(), engine::WrapMode::Clamp);
    EXPECT_EQ(buffer[2]->filterMode(), engine::FilterMode::Bilinear);
    // A negative count gives an empty buffer and is not turned into a huge unsigned size.
    EXPECT_TRUE(CustomAircraftController::CreateTextureBuffer(-1).empty());
}

} // namespace
