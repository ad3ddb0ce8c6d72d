// The aircraft content: each flight template hovers at its recorded collective and carries every part the
// game's components look for; the hangar models, the aircraft list and the livery files are complete.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/flight/Aircraft.h"
#include "game/flight/AircraftInfo.h"
#include "game/flight/CenterOfGravity.h"
#include "game/flight/ChopperController.h"
#include "game/flight/ChopperHealth.h"
#include "game/flight/ExhaustGasses.h"
#include "game/flight/RotorTRigger.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace engine;
using game::ChopperController;
using game::ChopperHealth;

// The digit key that hovers each aircraft: "5" sets the collective to 0.5.
struct Hover {
    const char* id;
    int key;
};
// The hover test divides the key by ten, so Dolphin's 6 becomes a collective of 0.6 and UFO's 4
// becomes 0.4. The pad and centre-of-gravity tests walk the same table but use just the ids, so a
// new row is picked up by three tests.
const Hover kHover[] = {{"Bell47", 5},  {"Bell206", 5}, {"Bell407", 5}, {"Apache", 5},
                        {"Dolphin", 6}, {"ORVO916", 4}, {"UFO", 4}};
// The aircraft whose templates this content provides (the Bell47's comes with the flight model).
const char* const kOwn[] = {"Bell206", "Bell407", "Apache", "Dolphin", "ORVO916", "UFO"};
// Names looked up directly under the aircraft's root; the parts test wants a disabled Camera on
// each of them.
const char* const kRigs[] = {"OrbitCam",        "ClearviewCam", "CockpitCam", "FixedEngineCamera",
                             "FixedWingCamera", "VelocityCam",  "TowerCam"};
// Paths relative to model/Cockpit. A slash steps down a level, so the horizon ball is sought
// inside HorizonFrame while the rest sit directly in the cockpit.
const char* const kInstruments[] = {"Altimeter",        "AltimeterNeedle1",
                                    "AltimeterNeedle2", "AirSpeed",
                                    "HorizonMeter",     "HorizonFrame/Horizon",
                                    "Heading",          "RPM",
                                    "VerticalSpeed",    "Turn",
                                    "LabelSpeed",       "LabelAltitude",
                                    "ArrowLeft5",       "ArrowRight5"};

// The cockpit-form instruments and the objects that carry them.
struct Instrument {
    const char* object;
    // The name under which the component is registered. It is resolved at run time through
    // TypeRegistry, so this test needs no header for the instrument classes.
    const char* type;
};
const Instrument kCockpitForms[] = {{"Altimeter", "AltimeterScript"},
                                    {"AirSpeed", "AirSpeed"},
                                    {"HorizonMeter", "HorizonMeter"},
                                    {"Heading", "HeadingScript"},
                                    {"RPM", "RPMScript"},
                                    {"VerticalSpeed", "VerticalSpeed"},
                                    {"Turn", "TurnScript"}};

// The frame counts below turn into simulated time through this step: 50 frames are 1 s, 150 are 3
// s and 250 are 5 s. Changing it changes how long the aircraft settle and also breaks the division
// by 5 in the hover test.
constexpr float kStep = 0.02f; // one physics step per frame, s

class AircraftTemplates : public ::testing::Test {
protected:
    // Runs before each test body, so the assets folder is set before the first template is loaded.
    void SetUp() override { Application::SetAssetsPath(ROTOR_ASSETS_DIR); }

    // An instance of the flight template, checked to load without an error line.
    Object* Spawn(const std::string& id, Vec3 at) {
        // The capture has to exist before the load, since it counts the error lines logged while
        // the template is read. A template can come back non-null and still fail here.
        LogCapture log;
        std::string error;
        Object* t = Resources::LoadTemplate("Helicopter/" + id, &error);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method must return a pointer. Callers therefore repeat the null check with ASSERT_NE
        // before they use the result.
        EXPECT_NE(t, nullptr) << error;
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
        if (!t) {
            return nullptr;
        }
        return world.Instantiate(*t, at, Quat::Identity());
    }

    // GoogleTest builds a new fixture for each test, so objects left here do not reach the next
    // test. Within one test the aircraft share this world, which is why the loops destroy each one
    // before spawning the next.
    World world;
};

TEST_F(AircraftTemplates, OneDigitKeyHoversEachAircraftWithinHalfAMetrePerSecond) {
    float x = 0;
    for (const Hover& h : kHover) {
        SCOPED_TRACE(h.id);
        const Vec3 start{x, 300, 0};
        // Successive aircraft start 100 m apart, at x = 0, 100, 200 and so on.
        x += 100;
        Object* heli = Spawn(h.id, start);
        ASSERT_NE(heli, nullptr);
        auto* chopper = heli->GetComponent<ChopperController>();
        auto* body = heli->GetComponent<Rigidbody>();
        ASSERT_NE(chopper, nullptr);
        ASSERT_NE(body, nullptr);
        // Sets the target; the loop below waits until motorInput has reached exactly this value,
        // so the measurement does not begin during the ramp.
        chopper->motorInputNext = static_cast<float>(h.key) / 10;
        const double spawned = world.time().time;
        // Held in place while the engine boots and the collective ramps up.
        while (!chopper->engineRunning || chopper->motorInput != chopper->motorInputNext) {
            // The pose and both velocities are put back before each frame, so whatever drop or
            // spin one step adds is not carried into the next while lift is still building.
            heli->transform().SetPosition(start);
            body->velocity = Vec3::Zero();
            body->angularVelocity = Vec3::Zero();
            world.Frame(kStep);
            // This bounds the loop: an engine that fails to start, or a collective that stops
            // short of its target, ends the test after 10 s of world time, about 500 frames,
            // instead of hanging it.
            ASSERT_LT(world.time().time - spawned, 10) << "the engine never settled";
        }
        // The last frame of the loop moved the aircraft once more, so it is put back before it is
        // let go.
        heli->transform().SetPosition(start);
        body->velocity = Vec3::Zero();
        // Five seconds of free flight let the first transient die down before the height is
        // sampled.
        for (int i = 0; i < 250; ++i) {
            world.Frame(kStep);
        }
        // The drift is averaged over the next 250 frames, or 5 s. A climb from 300 m to 302 m
        // gives 2 / 5 = 0.4 m/s and passes; 3 m gives 0.6 and fails. A bob that returns to the
        // same height does not count.
        const float before = heli->transform().position().y;
        for (int i = 0; i < 250; ++i) {
            world.Frame(kStep);
        }
        EXPECT_LT(std::abs(heli->transform().position().y - before) / 5, 0.5f) << "m/s, key " << h.key;
        world.DestroyImmediate(heli);
    }
}

// Every aircraft stands level on a 14 m pad (the Apache's tail wheel used to hang past its edge) and so lifts
// off level.
TEST_F(AircraftTemplates, EachAircraftRestsLevelOnAFourteenMetrePad) {
    Object* pad = world.CreateObject("Pad");
    auto* box = pad->AddComponent<BoxCollider>();
    // The slab is 0.5 m thick and its centre lies 0.25 m down, so its top is at y = 0 and its
    // edges are 7 m from the middle. The aircraft is spawned 5 cm above that surface and drops
    // onto it.
    box->size = {14, 0.5f, 14};
    box->center = {0, -0.25f, 0};
    for (const Hover& h : kHover) {
        SCOPED_TRACE(h.id);
        Object* heli = Spawn(h.id, {0, 0.05f, 0});
        ASSERT_NE(heli, nullptr);
        for (int i = 0; i < 150; ++i) {
            world.Frame(kStep);
        }
        const Vec3 e = heli->transform().localEulerAngles();
        // Turns an angle given as 0 to 360 into one around zero, so that a slight tilt the other
        // way stays small: 359.7 becomes -0.3 and passes, where the raw value would fail the 0.5
        // limit.
        auto Signed = [](float a) { return a < 180 ? a : a - 360; };
        EXPECT_LT(std::abs(Signed(e.x)), 0.5f) << "pitch, degrees";
        EXPECT_LT(std::abs(Signed(e.z)), 0.5f) << "bank, degrees";
        world.DestroyImmediate(heli);
    }
}

// The chase views aim at the centre of gravity and the HUD's gauge strip reads the aircraft's identity: every
// aircraft carries both, the Bell47 included.
TEST_F(AircraftTemplates, EveryAircraftCarriesItsCentreOfGravityAndItsInfo) {
    for (const Hover& h : kHover) {
        SCOPED_TRACE(h.id);
        Object* heli = Spawn(h.id, {0, 25, 0});
        ASSERT_NE(heli, nullptr);
        Transform* cog = heli->transform().Find("CenterOfGravity");
        ASSERT_NE(cog, nullptr);
        EXPECT_NE(cog->gameObject().GetComponent<game::CenterOfGravity>(), nullptr);
        EXPECT_GT(cog->localPosition().y, 0.5f) << "in the cabin, above the skids";
        EXPECT_NE(heli->GetComponent<game::AircraftInfo>(), nullptr);
        world.DestroyImmediate(heli);
    }
}

// The generated cockpits mount the horizon ball and the climb dial as the Bell47's does, so that they read
// the right way round: the same turn relative to the panel.
TEST_F(AircraftTemplates, EveryCockpitMountsItsHorizonAndClimbDialAsTheBell47s) {
    // Gives a part's rotation in the cockpit's own frame, by taking the cockpit's world rotation
    // out of the part's. Aircraft with differently turned cockpits can then be compared. A missing
    // part records a failure and yields the identity, so the remaining checks still run.
    auto Mount = [](Transform& cockpit, const char* path) {
        Transform* t = cockpit.Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? cockpit.rotation().Inverse() * t->rotation() : Quat::Identity();
    };
    Object* bell47 = Spawn("Bell47", {0, 25, 0});
    ASSERT_NE(bell47, nullptr);
    Transform* reference = bell47->transform().Find("model/Cockpit");
    ASSERT_NE(reference, nullptr);
    // Both reference mounts are taken once, as values, before the loop over the other aircraft.
    // The Bell47 stays at x = 0 and the others are spawned 50 m to its side.
    const Quat horizon = Mount(*reference, "HorizonFrame/Horizon");
    const Quat climb = Mount(*reference, "VerticalSpeed");
    for (const char* id : kOwn) {
        SCOPED_TRACE(id);
        Object* heli = Spawn(id, {50, 25, 0});
        ASSERT_NE(heli, nullptr);
        Transform* cockpit = heli->transform().Find("model/Cockpit");
        ASSERT_NE(cockpit, nullptr);
        EXPECT_LT(Quat::Angle(Mount(*cockpit, "HorizonFrame/Horizon"), horizon), 0.5f);
        EXPECT_LT(Quat::Angle(Mount(*cockpit, "VerticalSpeed"), climb), 0.5f);
        world.DestroyImmediate(heli);
    }
}

TEST_F(AircraftTemplates, EachTemplateCarriesThePartsTheGameLooksFor) {
    for (const char* id : kOwn) {
        SCOPED_TRACE(id);
        // 25 m up, where the altimeter's long needle stands a quarter turn from rest (the saucer raises
        // itself 3 m when it starts).
        Object* heli = Spawn(id, {0, std::string(id) == "UFO" ? 22.0f : 25.0f, 0});
        ASSERT_NE(heli, nullptr);
        Transform& t = heli->transform();
        EXPECT_TRUE(heli->CompareTag("Helicopter"));
        auto* chopper = heli->GetComponent<ChopperController>();
        ASSERT_NE(chopper, nullptr);
        ASSERT_TRUE(chopper->COM);
        // Comparing with the child found in this instance shows that the reference leads into the
        // spawned aircraft and not back into the template.
        EXPECT_EQ(chopper->COM.Get(), t.Find("COM"));
        ASSERT_TRUE(chopper->MainPropeller);
        ASSERT_TRUE(chopper->TailPropeller);
        // The main rotor must sit below "model", the subtree that the wreck test expects to be
        // gone after DestroyChopper.
        EXPECT_TRUE(chopper->MainPropeller->transform().IsChildOf(*t.Find("model")));
        ASSERT_NE(t.Find("CenterOfGravity"), nullptr);
        EXPECT_NE(t.Find("CenterOfGravity")->gameObject().GetComponent<game::CenterOfGravity>(), nullptr);
        EXPECT_NE(heli->GetComponent<game::Aircraft>(), nullptr);
        EXPECT_NE(heli->GetComponent<game::AircraftInfo>(), nullptr);
        // The list holds addresses, so the loop reads the controller's own clip fields without
        // copying them.
        for (const auto* clip : {&chopper->EngineStartSound, &chopper->EngineIdleSound,
                                 &chopper->EngineHardSound, &chopper->EngineHardGSound}) {
            EXPECT_NE(*clip, nullptr);
        }
        EXPECT_TRUE(chopper->GroundSmoke);
        auto* health = heli->GetComponent<ChopperHealth>();
        ASSERT_NE(health, nullptr);
        EXPECT_EQ(health->model.Get(), &t.Find("model")->gameObject());
        EXPECT_EQ(health->crashed.Get(), &t.Find("crashed")->gameObject());
        EXPECT_TRUE(health->detonationPrefab);
        auto* exhaust = heli->GetComponent<game::ExhaustGasses>();
        ASSERT_NE(exhaust, nullptr);
        EXPECT_FALSE(exhaust->normalExhaustGas.empty());
        // The two lists must pair up, and partExaust must hold as many entries as both together:
        // two normal and two heavy plumes call for four.
        EXPECT_EQ(exhaust->normalExhaustGas.size(), exhaust->heavyExhaustGas.size());
        EXPECT_EQ(chopper->partExaust.size(), exhaust->normalExhaustGas.size() * 2);
        for (const auto& plume : chopper->partExaust) {
            EXPECT_TRUE(plume);
        }

        std::vector<Collider*> colliders;
        heli->GetComponentsInChildren(colliders);
        int solid = 0;
        int triggers = 0;
        for (Collider* c : colliders) {
            (c->isTrigger ? triggers : solid) += 1;
        }
        EXPECT_GE(solid, 3);
        // Exactly one trigger is allowed, and RotorTrigger's box is required to be one just below.
        // Another trigger volume on an aircraft would need this count changed.
        EXPECT_EQ(triggers, 1);
        Transform* rotor = t.Find("RotorTrigger");
        ASSERT_NE(rotor, nullptr);
        ASSERT_NE(rotor->gameObject().GetComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(rotor->gameObject().GetComponent<BoxCollider>()->isTrigger);
        ASSERT_NE(rotor->gameObject().GetComponent<game::RotorTRigger>(), nullptr);
        EXPECT_EQ(rotor->gameObject().GetComponent<game::RotorTRigger>()->chopperHealth.Get(), health);

        Transform* model = t.Find("model");
        ASSERT_NE(model, nullptr);
        std::vector<ParticleSystem*> exhausts;
        model->gameObject().GetComponentsInChildren(exhausts);
        EXPECT_GE(exhausts.size(), 2u) << "a light and a heavy plume";

        Transform* crashed = t.Find("crashed");
        ASSERT_NE(crashed, nullptr);
        // The wreck sleeps inside the intact aircraft until DestroyChopper wakes it, which the
        // wreck test checks from the other side.
        EXPECT_FALSE(crashed->gameObject().activeSelf());
        ASSERT_GE(crashed->childCount(), 3);
        // Each direct child of the wreck needs its own body to fall, a collider to land with and a
        // renderer to be seen, because the pieces separate.
        for (Transform* part : crashed->children()) {
            EXPECT_NE(part->gameObject().GetComponent<Rigidbody>(), nullptr) << part->gameObject().name();
            EXPECT_NE(part->gameObject().GetComponent<Collider>(), nullptr) << part->gameObject().name();
            EXPECT_NE(part->gameObject().GetComponent<MeshRenderer>(), nullptr) << part->gameObject().name();
        }

        for (const char* rig : kRigs) {
            Transform* r = t.Find(rig);
            ASSERT_NE(r, nullptr) << rig;
            auto* camera = r->gameObject().GetComponent<Camera>();
            ASSERT_NE(camera, nullptr) << rig;
            EXPECT_FALSE(camera->enabled()) << rig << " never renders by itself";
        }
        Transform* cockpit = model->Find("Cockpit");
        ASSERT_NE(cockpit, nullptr);
        for (const char* instrument : kInstruments) {
            EXPECT_NE(cockpit->Find(instrument), nullptr) << instrument;
        }
        for (const Instrument& i : kCockpitForms) {
            const TypeInfo* type = TypeRegistry::Find(i.type);
            // Fatal, since the type is dereferenced two lines on; a name that is not registered
            // stops the test here with that name in the message.
            ASSERT_NE(type, nullptr) << i.type;
            ASSERT_NE(cockpit->Find(i.object), nullptr) << i.object;
            EXPECT_NE(cockpit->Find(i.object)->gameObject().GetComponent(*type), nullptr) << i.type;
        }
        EXPECT_NE(cockpit->gameObject().GetComponent(*TypeRegistry::Find("InfosOnCockpit")), nullptr);
        // The needle is read after two frames, so that start-up code and updates have had a chance
        // to turn it. A needle left at its rest angle would miss the 89 to 91 degree window.
        world.Frame(kStep);
        world.Frame(kStep);
        EXPECT_NEAR(cockpit->Find("AltimeterNeedle1")->localEulerAngles().y, 90, 1)
            << "the altimeter is wired";
        // The painted shell's material belongs to the aircraft by name.
        Transform* shell = model->Find("Body");
        ASSERT_NE(shell, nullptr);
        ASSERT_NE(shell->gameObject().GetComponent<MeshRenderer>()->sharedMaterial(), nullptr);
        // A substring match: the Bell206's shell needs "Bell206" somewhere in its material's name,
        // so a shell still wearing another aircraft's material is caught.
        EXPECT_NE(shell->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->name.find(id),
                  std::string::npos);
        world.DestroyImmediate(heli);
    }
    Object* apache = Spawn("Apache", {0, 100, 0});
    ASSERT_NE(apache, nullptr);
    for (const char* launcher : {"MissileLauncherLeft", "MissileLauncherRight"}) {
        Transform* l = apache->transform().Find(launcher);
        ASSERT_NE(l, nullptr) << launcher;
        // A missile leaves along its own x axis after a further 15 degrees about z: straight ahead.
        const Vec3 along = (l->rotation() * Quat::Euler(0, 0, 15)) * Vec3::Right();
        // The Apache was spawned unrotated, so world z is its forward axis. For a unit vector, z
        // within 0.0001 of 1 leaves at most about 0.014 sideways, which is under one degree off.
        EXPECT_NEAR(along.z, 1, 1e-4f) << launcher;
    }
}

TEST_F(AircraftTemplates, ADestroyedAircraftFallsApartIntoItsWreckWithAnExplosion) {
    for (const char* id : kOwn) {
        SCOPED_TRACE(id);
        Object* heli = Spawn(id, {0, 50, 0});
        ASSERT_NE(heli, nullptr);
        // The wreck is looked up beforehand because DestroyChopper detaches it; afterwards a
        // search under the aircraft would no longer find it.
        Object* wreck = &heli->transform().Find("crashed")->gameObject();
        // A tenth of a second of normal running comes first, so the aircraft is destroyed in
        // flight and not in the state it was spawned in.
        for (int i = 0; i < 5; ++i) {
            world.Frame(kStep);
        }
        heli->GetComponent<ChopperHealth>()->DestroyChopper();
        for (int i = 0; i < 50; ++i) {
            world.Frame(kStep);
        }
        EXPECT_EQ(heli->transform().Find("model"), nullptr) << "the intact model is gone";
        EXPECT_TRUE(wreck->activeInHierarchy());
        EXPECT_EQ(wreck->transform().parent(), nullptr) << "the wreck flies free";
        std::vector<Rigidbody*> parts;
        wreck->GetComponentsInChildren(parts);
        ASSERT_GE(parts.size(), 3u);
        for (Rigidbody* part : parts) {
            // The spawn height was 50 m, so after one second each piece must be below it, even if
            // the explosion threw some upwards at first.
            EXPECT_LT(part->transform().position().y, 50) << part->gameObject().name() << " falls";
        }
        EXPECT_NE(world.Find("Explosion(Clone)"), nullptr);
        world.DestroyImmediate(heli);
        // The wreck is now a root object, so destroying the aircraft does not remove it. It and
        // the explosion are cleared by hand; an explosion left over would let the next aircraft
        // pass the search for "Explosion(Clone)" without making its own.
        world.DestroyImmediate(wreck);
        if (Object* boom = world.Find("Explosion(Clone)")) {
            world.DestroyImmediate(boom);
        }
    }
}

// The fields of a ";"-separated resource file, trimmed, empty ones skipped.
std::vector<std::string> Fields(const std::string& path) {
    auto text = Resources::LoadText(path);
    std::vector<std::string> out;
    if (!text) {
        // A non-fatal failure, because this function returns a value. The empty list then fails
        // the caller's size check too.
        ADD_FAILURE() << "no " << path;
        return out;
    }
    std::stringstream in(text->text);
    std::string field;
    while (std::getline(in, field, ';')) {
        // For " Bell47" followed by a line break, a is 1 and b is 6, giving the six characters of
        // the name. A field of nothing but blanks finds no first character and is dropped, so the
        // line break after a closing ";" adds no entry.
        const size_t a = field.find_first_not_of(" \t\r\n");
        const size_t b = field.find_last_not_of(" \t\r\n");
        if (a != std::string::npos) {
            out.push_back(field.substr(a, b - a + 1));
        }
    }
    return out;
}

TEST_F(AircraftTemplates, TheHangarHasEveryListedAircraftWithTwoLiveriesOrMore) {
    const std::vector<std::string> list = Fields("Helicopter/AircraftList");
    ASSERT_EQ(list.size(), 7u);
    // The order of the list matters here: the Bell47 has to be its first entry.
    EXPECT_EQ(list.front(), "Bell47");
    auto icons = Resources::Load<SpriteAtlas>("Helicopter/Icons/MainBar");
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(icons->texture, nullptr);
    for (const std::string& id : list) {
        SCOPED_TRACE(id);
        std::string upper = id;
        for (char& c : upper) {
            // The hangar templates are named in capitals, so "Bell47" is loaded as "BELL47", while
            // icons and liveries use the id as written. The cast to unsigned char is needed
            // because toupper is undefined for negative char values.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        LogCapture log;
        // The display model is examined as a template, without being placed in a world, so these
        // checks need no frames.
        Object* display = Resources::LoadTemplate("Helicopter/Hangar/" + upper);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->name(), upper);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
        std::vector<MeshRenderer*> renderers;
        display->GetComponentsInChildren(renderers, true);
        EXPECT_GE(renderers.size(), 3u);
        EXPECT_EQ(display->GetComponentInChildren<Rigidbody>(true), nullptr) << "a display model, no physics";

        EXPECT_NE(icons->Find("icon_" + id), nullptr) << "the main-bar icon";
        const std::vector<std::string> liveries = Fields("Helicopter/" + id + "/" + id + "-Textures");
        // A livery takes three consecutive fields: icon file, texture file and a third that must
        // not be empty. Two liveries make six. A blank field is dropped by Fields and would shift
        // those after it, which the multiple-of-three check below detects for a single loss.
        ASSERT_GE(liveries.size(), 6u);
        ASSERT_EQ(liveries.size() % 3, 0u);
        for (size_t i = 0; i < liveries.size(); i += 3) {
            for (const std::string& png : {liveries[i], liveries[i + 1]}) {
                // Fatal, because the lines below cut four characters off the end. A shorter name
                // would wrap the unsigned subtraction, and exactly four would leave an empty stem.
                ASSERT_GT(png.size(), 4u);
                EXPECT_EQ(png.substr(png.size() - 4), ".png");
            }
            // Resources are loaded by path without extension, so "a.png" becomes "a". The icon is
            // sought in the aircraft's Icons folder and the texture one level above it.
            const std::string stem = liveries[i].substr(0, liveries[i].size() - 4);
            const std::string texture = liveries[i + 1].substr(0, liveries[i + 1].size() - 4);
            EXPECT_NE(Resources::Load<Texture>("Helicopter/" + id + "/Icons/" + stem), nullptr) << stem;
            EXPECT_NE(Resources::Load<Texture>("Helicopter/" + id + "/" + texture), nullptr) << texture;
            EXPECT_FALSE(liveries[i + 2].empty());
        }
        auto material = Resources::Load<Material>("Helicopter/" + id + "/" + id + "_Livery");
        ASSERT_NE(material, nullptr);
        EXPECT_NE(material->name.find(id), std::string::npos);
        EXPECT_NE(material->mainTexture, nullptr);
        // Compares addresses, not contents: a renderer must share the very material that Resources
        // returned. A copy with the same name and texture would not count.
        EXPECT_TRUE(std::any_of(renderers.begin(), renderers.end(), [&](const MeshRenderer* r) {
            return r->sharedMaterial() == material.get();
        })) << "a livery shows on the display model";
    }
}

} // namespace
