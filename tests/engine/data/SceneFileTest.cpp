/*
 * Exercises the building of objects from scene and template JSON. A SceneBuilder reads a text
 * first, and Finish follows a ReadText that returned true; LoadSceneFile and
 * Resources::LoadTemplate are the routes for files on disk. Waking probes and generators add lines
 * to the shared Events list, which therefore shows both the wake order and whether references were
 * set by then. The error tests feed in faulty texts and compare the captured log lines.
 */
#include "engine/data/SceneFile.h"

#include "DataTestSupport.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using datatest::DataGenerator;
using datatest::DataProbe;
using datatest::Events;

namespace {

// Events is one list shared by the tests, so the fixture empties it before each of them. The
// assets scope is declared before the world, so it is in place when the world is made and outlives
// it.
class SceneFile : public ::testing::Test {
protected:
    SceneFile() { Events().clear(); }

    // Builds text as a scene file named "mem/Scene.json" into the world's active scene.
    std::vector<Object*> Load(const std::string& text) {
        SceneBuilder builder(world, world.activeScene());
        if (builder.ReadText(text, "mem/Scene.json")) {
            builder.Finish();
        }
        return builder.roots();
    }

    datatest::AssetsScope assets{datatest::FixtureAssets()};
    World world;
};

// Gives null both when the path finds no object and when the object has no probe. Callers that use
// the result directly rely on the fixture file having both.
DataProbe* ProbeAt(const World& world, std::string_view path) {
    Object* o = world.Find(path);
    return o ? o->GetComponent<DataProbe>() : nullptr;
}

} // namespace

// A wake line has the form label:Awake:target, with the target's name as seen at that moment and
// "none" for no target. That is what proves the order of steps: "menu:Awake:PadA" could not be
// written if references were resolved root by root, because PadA sits under Pads, a root that
// wakes after the menu.
TEST_F(SceneFile, BuildsFieldsOfEveryKindAndResolvesReferencesBeforeAnythingWakes) {
    LogCapture log;
    std::string file = (datatest::FixtureAssets() / "Scenes" / "Fields.json").string();
    std::vector<Object*> roots = LoadSceneFile(world, *world.activeScene(), file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
    ASSERT_EQ(roots.size(), 4u);

    Object* menu = roots[0];
    EXPECT_EQ(menu->tag(), "MainMenu");
    EXPECT_EQ(menu->layer(), 5);
    EXPECT_EQ(menu->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(menu->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(menu->transform().localScale(), Vec3(2, 2, 2));
    auto* p = menu->GetComponent<DataProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->power, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, Vec3(1, 0, -1));
    EXPECT_NEAR(p->turn.EulerAngles().z, 90, 1e-3);
    // 128 of 255 is about 0.502, so a tolerance of 1e-4 tells a channel given in 255ths from a
    // plain half.
    EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-4);
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-4);
    EXPECT_EQ(p->mode, datatest::Mode::Hover);
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(p->route.size(), 1u);
    EXPECT_FLOAT_EQ(p->route[0].wait, 1.5f);
    // References come in three kinds, to an object, to a component and to a transform, and may sit
    // inside a list entry as the marker does. Each is compared by address with what the world
    // finds at that path, so an equal-looking copy would not pass.
    EXPECT_EQ(p->route[0].marker.Get(), world.Find("Pads/PadB"));
    EXPECT_EQ(p->target.Get(), world.Find("Pads/PadA"));
    EXPECT_EQ(p->peer.Get(), ProbeAt(world, "Pads/PadB"));
    EXPECT_EQ(p->pivot.Get(), &world.Find("Pads")->transform());
    ASSERT_NE(p->notes, nullptr);
    EXPECT_EQ(p->notes->text, "Hover over the pad.\n");
    EXPECT_EQ(p->notes->path, "Test/Notes");

    // A template reference points at the template's root, which stays outside the scene.
    Object* heli = ProbeAt(world, "Spawner")->target.Get();
    ASSERT_NE(heli, nullptr);
    EXPECT_TRUE(heli->isTemplate());
    EXPECT_EQ(heli, Resources::LoadTemplate("Test/Heli"));

    // Roots wake in file order, each with its tree, and only after every reference is in place; an
    // inactive object does not wake at all.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"menu:Awake:PadA", "flynow:Awake:Label", "generator:Awake:Pads",
                                        "label:Awake:none", "padB:Awake:none", "spawner:Awake:Heli"}));
    EXPECT_FALSE(world.FindIncludingInactive("Hidden")->activeSelf());
}

TEST_F(SceneFile, TemplateInstancesTakeOverridesOnTopOfTheCopy) {
    LogCapture log;
    LoadSceneFile(world, *world.activeScene(),
                  (datatest::FixtureAssets() / "Scenes" / "Fields.json").string());
    Object* button = world.Find("Menu/Panel/ButtonFlyNow");
    ASSERT_NE(button, nullptr) << log.All();
    EXPECT_EQ(button->layer(), 5) << "kept from the template";
    EXPECT_EQ(button->transform().localPosition(), Vec3(0, -40, 0));
    std::vector<DataProbe*> probes;
    button->GetComponents(probes);
    ASSERT_EQ(probes.size(), 1u) << "the entry's probe overrides the template's probe, adds none";
    EXPECT_EQ(probes[0]->label, "flynow");
    EXPECT_EQ(probes[0]->count, 1) << "fields the entry leaves out keep the template's values";
    // The template has a Label of its own with the same name, so the address is compared: a target
    // still pointing into the template would fail here.
    EXPECT_EQ(probes[0]->target.Get(), &button->transform().Find("Label")->gameObject())
        << "references inside the template point into the copy";
    EXPECT_NE(button->GetComponent<DataGenerator>(), nullptr) << "a component the template lacks is added";

    Object& label = button->transform().Find("Label")->gameObject();
    EXPECT_EQ(label.GetComponent<DataProbe>()->count, 5);
    EXPECT_EQ(label.GetComponent<DataProbe>()->label, "label");
    EXPECT_TRUE(button->transform().Find("Icon")->gameObject().activeInHierarchy()) << "override of active";
    EXPECT_NE(button->transform().Find("Badge"), nullptr) << "a child the template lacks is added";
    // Label and Icon come from the template and Badge from the entry, 2 + 1 = 3. An override that
    // made a new child instead of changing the one of that name would raise the count.
    EXPECT_EQ(button->transform().childCount(), 3);
}

TEST_F(SceneFile, InstantiatingALoadedTemplateRepointsItsReferencesToTheCopy) {
    Object* tmpl = Resources::LoadTemplate("Test/Heli");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Test/Heli"), tmpl) << "built once per world";
    EXPECT_TRUE(Events().empty()) << "templates never wake";
    EXPECT_EQ(world.FindObjectOfType<DataProbe>(), nullptr) << "templates are in no scene";

    // Unlike loading the template, instantiating it puts live objects in the world, so this is the
    // step that wakes the probes.
    Object* copy = world.Instantiate(*tmpl);
    auto* probe = copy->GetComponent<DataProbe>();
    Object& com = copy->transform().Find("COM")->gameObject();
    Object& rotor = copy->transform().Find("Rotor")->gameObject();
    EXPECT_EQ(copy->tag(), "Helicopter");
    // The next checks compare with the copy's own parts. A plain copy of the fields would leave
    // them pointing at the template's objects, which carry the same names, so the names alone
    // could not show the mistake.
    EXPECT_EQ(probe->target.Get(), &com);
    EXPECT_EQ(probe->peer.Get(), rotor.GetComponent<DataProbe>());
    EXPECT_EQ(probe->pivot.Get(), &rotor.transform());
    ASSERT_EQ(probe->route.size(), 1u);
    EXPECT_EQ(probe->route[0].marker.Get(), &com) << "references inside list entries too";
    // This reference points upwards, from a child to the root. The rotor's wake line below reads
    // "Heli(Clone)", so both the repointing and the renaming of the copy are done before anything
    // wakes.
    EXPECT_EQ(rotor.GetComponent<DataProbe>()->target.Get(), copy);
    EXPECT_EQ(com.transform().localPosition(), Vec3(0, -0.5f, 0.2f));
    EXPECT_EQ(Events(), (std::vector<std::string>{"heli:Awake:COM", "rotor:Awake:Heli(Clone)"}));
}

// A field that refers to its own template can be met by a pointer to the root being built. Placing
// the template inside itself as a child would have no end, and the case table further down expects
// an error for that.
TEST_F(SceneFile, ATemplateMayReferToItself) {
    LogCapture log;
    Object* missile = Resources::LoadTemplate("Test/Missile");
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->GetComponent<DataProbe>()->target.Get(), missile);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
}

TEST_F(SceneFile, AGeneratorBuildsItsObjectsInAwakeIntoTheLoadedScene) {
    LogCapture log;
    // The level is created but not made active, so the test can tell building into the scene
    // handed to the builder from building into the active one.
    Scene& level = world.CreateScene("Level", 1);
    SceneBuilder builder(world, &level);
    // City names Pad before Pad appears in the list, so the anchor can be resolved only after the
    // later entry is known. The wake line "generator:Awake:Pad" shows it was set when the
    // generator woke.
    ASSERT_TRUE(builder.ReadText(R"({"objects": [
        {"name": "City", "components": [{"type": "DataGenerator", "seed": 7, "count": 3, "anchor": "Pad"}]},
        {"name": "Pad"}]})",
                                 "mem/City.json"));
    builder.Finish();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
    EXPECT_EQ(Events(), (std::vector<std::string>{"generator:Awake:Pad"}));
    Object* city = world.Find("City");
    ASSERT_NE(city, nullptr);
    // The file lists no children for City; these 3 are made by the generator from "count": 3 while
    // it wakes during Finish.
    EXPECT_EQ(city->transform().childCount(), 3);
    EXPECT_EQ(city->scene(), &level);
    EXPECT_NE(world.activeScene(), &level) << "the caller's active scene is left as it was";
}

// Runs a table of faulty texts, each in its own world, and expects exactly one error line for
// each. A second line would mean that one problem is reported twice, for example once while
// reading and again in Finish.
TEST(SceneFileErrors, EachProblemIsOneLineNamingTheFileAndPlaceAndTheRestStillLoads) {
    struct Case {
        const char* what;
        std::string text;
        // The place is written as the object's names under "objects", then the component type and
        // the field, as in objects/A/DataProbe.count. An entry that is no object has no name to
        // give and is shown by its index, objects[0].
        const char* error; // expected inside the one error line
        bool goodLoads;    // the object "Good" is built anyway
    };
    // Appended after the faulty entry, so finding it proves that the builder went on past the
    // fault rather than that it had finished before meeting it.
    const std::string good = R"({"name": "Good", "components": [{"type": "DataProbe"}]})";
    // The first five texts are refused as a whole and hold no Good entry; the others have one
    // faulty entry ahead of it. The numbers fail at different depths: 1e400 is beyond a double
    // (about 1.8e308) and stops the parser, while 1e300 fits a double but not a float (about
    // 3.4e38), and 1e12 does not fit an int, so these two are caught at their field. The 5000
    // nested lists are far past the limit of 128.
    const std::vector<Case> cases = {
        {"truncated", R"({"objects": [{"name": "A")", "mem/Bad.json: not valid JSON: parse error at line 1",
         false},
        {"top level is a list", "[1, 2]",
         "mem/Bad.json: expected an object with a list \"objects\", got a list", false},
        {"objects is not a list", R"({"objects": {"A": 1}})",
         "mem/Bad.json: objects: expected a list of objects", false},
        {"number beyond a double", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "mem/Bad.json: not valid JSON: number overflow", false},
        {"nesting without end", R"({"objects": [)" + std::string(5000, '[') + std::string(5000, ']') + "]}",
         "mem/Bad.json: lists and objects nest deeper than 128 levels", false},
        {"unknown type",
         R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}, )" + good + "]}",
         "mem/Bad.json: objects/A/NoSuchType: unknown component type \"NoSuchType\"", true},
        {"abstract type",
         R"({"objects": [{"name": "A", "components": [{"type": "Behaviour"}]}, )" + good + "]}",
         "mem/Bad.json: objects/A/Behaviour: Behaviour is abstract", true},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "nope": 1}]}, )" + good + "]}",
         "mem/Bad.json: objects/A/DataProbe.nope: unknown field \"nope\" of DataProbe", true},
        {"wrong value type",
         R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "count": "three"}]}, )" + good +
             "]}",
         "mem/Bad.json: objects/A/DataProbe.count: expected a whole number, got \"three\"", true},
        {"whole number too big",
         R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "count": 1e12}]}, )" + good +
             "]}",
         "mem/Bad.json: objects/A/DataProbe.count: a number is out of range", true},
        {"real too big for a float",
         R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "route": [{"wait": 1e300}]}]}, )" +
             good + "]}",
         "mem/Bad.json: objects/A/DataProbe.route: a number is out of range", true},
        {"broken path",
         R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "target": "HUD"}]}, )" + good +
             "]}",
         "mem/Bad.json: objects/A/DataProbe.target: no object at path \"HUD\"", true},
        {"object without the component",
         R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "peer": "A/Child"}],
                          "children": [{"name": "Child"}]}, )" +
             good + "]}",
         "mem/Bad.json: objects/A/DataProbe.peer: the object at \"A/Child\" has no DataProbe component",
         true},
        {"reference of the wrong kind",
         R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "target": 12}]}, )" + good + "]}",
         "mem/Bad.json: objects/A/DataProbe.target: expected a path of object names", true},
        {"missing template", R"({"objects": [{"name": "Ghost", "template": "Test/Missing"}, )" + good + "]}",
         "mem/Bad.json: objects/Ghost: no template \"Test/Missing\"", true},
        {"missing resource",
         R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "notes": "Test/Nothing"}]}, )" +
             good + "]}",
         "mem/Bad.json: objects/A/DataProbe.notes: no TextAsset resource \"Test/Nothing\"", true},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 99}, )" + good + "]}",
         "mem/Bad.json: objects/A.layer: expected a layer number from 0 to 31, got 99", true},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}, )" + good + "]}",
         "mem/Bad.json: objects/A.colour: unknown key \"colour\"", true},
        {"entry that is no object", R"({"objects": [7, )" + good + "]}",
         "mem/Bad.json: objects[0]: expected an object entry, got a number", true},
        {"templates that contain each other", R"({"objects": [{"template": "Test/CycleA"}, )" + good + "]}",
         "assets/Resources/Test/CycleB.json: objects/B/Test/CycleA: template \"Test/CycleA\" is used while "
         "it is being "
         "built (Test/CycleA -> Test/CycleB -> Test/CycleA)",
         true},
        {"template that contains itself", R"({"objects": [{"template": "Test/Self"}, )" + good + "]}",
         "assets/Resources/Test/Self.json: objects/S/Inner: template \"Test/Self\" is used while it is being "
         "built "
         "(Test/Self -> Test/Self)",
         true},
    };
    // The template cases look their files up here. A circle is reported in the file that closes
    // it: CycleA uses CycleB, and it is CycleB's use of CycleA that is refused, so the line names
    // CycleB.json.
    datatest::AssetsScope assets(datatest::FixtureAssets());
    Log::SetEchoToStderr(false);
    for (const Case& c : cases) {
        // A new world for each case keeps a Good object or a built template of one case from
        // showing up in the next.
        World world;
        LogCapture log;
        SceneBuilder builder(world, world.activeScene());
        // Finish is skipped when the text was refused as a whole, since there is nothing to
        // resolve or wake.
        if (builder.ReadText(c.text, "mem/Bad.json")) {
            builder.Finish();
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what << "\n" << log.All();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.what << "\n" << log.All();
        Object* goodObject = world.Find("Good");
        EXPECT_EQ(goodObject != nullptr, c.goodLoads) << c.what;
        if (goodObject) {
            EXPECT_NE(goodObject->GetComponent<DataProbe>(), nullptr) << c.what;
        }
    }
    Log::SetEchoToStderr(true);
}

TEST(SceneFileErrors, ATemplateFileHoldsExactlyOneRoot) {
    World world;
    LogCapture log;
    Log::SetEchoToStderr(false);
    // A null scene makes the builder build a template: its root reports isTemplate and belongs to
    // no scene.
    SceneBuilder two(world, nullptr);
    // With two roots the text is still accepted: the error is logged, the first root is kept and
    // the second is left out, so roots() holds one object.
    ASSERT_TRUE(two.ReadText(R"({"objects": [{"name": "A"}, {"name": "B"}]})", "mem/Two.json"));
    two.Finish();
    SceneBuilder none(world, nullptr);
    // With no root there is nothing to keep, so the same rule makes ReadText return false here.
    EXPECT_FALSE(none.ReadText(R"({"objects": []})", "mem/None.json"));
    Log::SetEchoToStderr(true);
    ASSERT_EQ(two.roots().size(), 1u);
    EXPECT_TRUE(two.roots()[0]->isTemplate());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "mem/Two.json: objects: a template file lists one root object"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "mem/None.json: objects: a template file lists one root object"));
    // The root A exists but is not counted, because it is a template.
    EXPECT_EQ(world.objectCount(), 0u);
}
