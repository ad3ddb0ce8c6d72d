/*
 * Drives a World through objects, components and frames, then compares what happened with exact
 * expectations. A Recorder appends each hook call to the list behind Calls(), so a test clears
 * that list before the step whose hooks it wants to see alone, and compares the order as well as
 * the content. Destroy takes effect inside Frame, which is why references and lookups are checked
 * on both sides of that call. The last two tests build their own World, one to count steps with a
 * Ticker and one to capture the log.
 */
#include "TestComponents.h"
#include "engine/core/Log.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

using namespace engine;
using coretest::Calls;
using coretest::Recorder;
using coretest::Ticker;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    // The call list is a static that outlives each test's World, so hooks left by an earlier test
    // would otherwise head this test's list.
    void SetUp() override { Calls().clear(); }
    World world;
    // A frame of this length holds exactly one physics step, hence the single FixedUpdate in the
    // expected lists.
    float step = 0.02f;
};

} // namespace

TEST_F(Lifecycle, HooksRunInEngineOrder) {
    Object* o = world.CreateObject("a");
    auto* r = o->AddComponent<Recorder>();
    // Set after AddComponent has returned, so the first two hooks still carry the default label
    // "r".
    r->label = "a";
    // Awake and OnEnable run as the component is added to an active object.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    Calls().clear();
    world.Frame(step);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    Calls().clear();
    o->SetActive(false);
    o->SetActive(true);
    // Only requests the destruction: the list checked next has no OnDestroy yet, and the following
    // Frame delivers it as its last call.
    world.Destroy(o);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:OnDisable", "a:OnEnable"}));
    world.Frame(step);
    EXPECT_EQ(Calls().back(), "a:OnDestroy");
    // The list was cleared after the first frame's Start, so a count of 0 shows that switching the
    // object off and on does not start it again.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "a:Start"), 0) << "Start runs once";
}

TEST_F(Lifecycle, InactiveObjectsWakeOnFirstActivationAndDisabledBehavioursDoNotUpdate) {
    Object* parent = world.CreateObject("parent");
    parent->SetActive(false);
    // The child is not switched off itself. Its inactive parent alone holds back Awake and
    // OnEnable until the parent is activated.
    Object* child = world.CreateObject("child", &parent->transform());
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    r->SetEnabled(false);
    // Drops the hooks recorded so far, so an empty list after Frame proves that a disabled
    // behaviour gets neither Start nor updates.
    Calls().clear();
    world.Frame(step);
    EXPECT_TRUE(Calls().empty());
    r->SetEnabled(true);
    world.Frame(step);
    // Start was held back while the behaviour was disabled. It now comes ahead of the first
    // FixedUpdate, and Awake is not repeated.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r:OnEnable", "r:Start", "r:FixedUpdate", "r:Update",
                                                 "r:LateUpdate"}));
}

TEST_F(Lifecycle, BehaviourAddedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    Object* o = world.CreateObject("o");
    world.Frame(step);
    // Added between two frames. Awake and OnEnable run here and are cleared away, which leaves
    // Start as the first call of the next frame.
    auto* r = o->AddComponent<Recorder>();
    Calls().clear();
    world.Frame(0.01f); // no physics step this frame
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate"}));
    (void)r;
}

TEST_F(Lifecycle, DestructionIsDeferredAndReferencesReadMissingAfterwards) {
    Object* parent = world.CreateObject("parent");
    Object* child = world.CreateObject("child", &parent->transform());
    auto* r = child->AddComponent<Recorder>();
    Ref<Object> parentRef(parent), childRef(child);
    Ref<Recorder> recRef(r);
    // Only the parent is named, yet the child and its component go too. Until Frame runs,
    // references and Find still see them all.
    world.Destroy(parent);
    EXPECT_TRUE(parentRef && childRef && recRef) << "alive until the end of the frame";
    EXPECT_EQ(world.Find("child"), child);
    world.Frame(step);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(recRef);
    EXPECT_EQ(world.Find("child"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Lifecycle, DelayedDestroyAndComponentDestroy) {
    Object* o = world.CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    auto* t = o->AddComponent<Ticker>();
    Ref<Recorder> rr(r);
    // Destroying a component leaves its object alone: after one frame the Ticker is gone while the
    // Recorder beside it lives on.
    world.Destroy(t);
    world.Destroy(o, 0.1f);
    world.Frame(step);
    EXPECT_EQ(o->GetComponent<Ticker>(), nullptr);
    EXPECT_TRUE(rr);
    // With the frame above this makes 6 frames of 0.02 s, 0.12 s in all, which is past the 0.1 s
    // delay.
    for (int i = 0; i < 5; ++i) {
        world.Frame(step);
    }
    EXPECT_FALSE(rr);
}

TEST_F(Lifecycle, LookupsFindActiveObjectsByTypeNameAndTag) {
    Object* a = world.CreateObject("heli");
    a->SetTag("Helicopter");
    a->AddComponent<Ticker>();
    Object* b = world.CreateObject("menu");
    Object* hidden = world.CreateObject("hidden", &b->transform());
    hidden->AddComponent<Recorder>();
    hidden->SetActive(false);
    EXPECT_EQ(world.FindWithTag("Helicopter"), a);
    EXPECT_EQ(world.FindObjectOfType<Ticker>()->gameObject().name(), "heli");
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr) << "inactive objects are not found";
    // The hidden Recorder is a Behaviour as well, but it is inactive, which leaves the Ticker as
    // the only match.
    EXPECT_EQ(world.FindObjectOfType<Behaviour>(), a->GetComponent<Ticker>()) << "base types find subtypes";
    EXPECT_EQ(world.Find("hidden"), nullptr);
    EXPECT_EQ(b->transform().Find("hidden"), &hidden->transform())
        << "children by name include inactive ones";
    // A path fails when its last object is inactive. The same path succeeds below once that object
    // is switched on.
    EXPECT_EQ(world.Find("menu/hidden"), nullptr);
    hidden->SetActive(true);
    EXPECT_EQ(world.Find("menu/hidden"), hidden);
    // Lookup by name must follow a rename: the old name stops matching and the new one matches at
    // once.
    a->SetName("renamed");
    EXPECT_EQ(world.Find("heli"), nullptr);
    EXPECT_EQ(world.Find("renamed"), a);
}

TEST_F(Lifecycle, InstantiateRepointsReferencesInsideTheCopiedTree) {
    Object* outside = world.CreateObject("outside");
    Object* tmpl = world.CreateTemplate("Heli");
    Object* com = world.CreateTemplate("COM");
    com->transform().SetParent(&tmpl->transform(), false);
    com->transform().SetLocalPosition({0, -0.5f, 0.2f});
    auto* root = tmpl->AddComponent<Recorder>();
    auto* inner = com->AddComponent<Recorder>();
    // Three kinds of reference to copy: an object inside the tree, a component inside the tree
    // and, on the inner recorder, an object outside it.
    root->buddy = com;
    root->peer = inner;
    inner->buddy = outside;
    root->label = "copy";
    EXPECT_TRUE(Calls().empty()) << "templates never wake";
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr) << "templates are not in any scene";

    Object* copy = world.Instantiate(*tmpl);
    EXPECT_EQ(copy->name(), "Heli(Clone)");
    auto* cr = copy->GetComponent<Recorder>();
    Transform* ccom = copy->transform().Find("COM");
    ASSERT_NE(ccom, nullptr);
    EXPECT_EQ(cr->buddy.Get(), &ccom->gameObject());
    EXPECT_EQ(cr->peer.Get(), ccom->gameObject().GetComponent<Recorder>());
    EXPECT_EQ(ccom->gameObject().GetComponent<Recorder>()->buddy.Get(), outside) << "outside references stay";
    EXPECT_EQ(cr->label, "copy");
    EXPECT_EQ(ccom->localPosition(), Vec3(0, -0.5f, 0.2f));
    // The label "copy" in the first hook shows that field values are copied before Awake runs. The
    // root gets both of its hooks before the child gets any.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"copy:Awake", "copy:OnEnable", "r:Awake", "r:OnEnable"}));

    // A copy of a live copy re-points to its own children as well.
    Object* second = world.Instantiate(*copy);
    EXPECT_EQ(second->GetComponent<Recorder>()->buddy.Get(), &second->transform().Find("COM")->gameObject());
}

TEST_F(Lifecycle, SurvivorsStayWhenTheirSceneUnloads) {
    Scene& level = world.CreateScene("Level", 2);
    // Makes the new scene the one that receives the objects created below, so unloading it would
    // take both if one were not kept.
    world.SetActiveScene(level);
    Object* keep = world.CreateObject("hub");
    world.DontDestroyOnLoad(keep);
    Object* gone = world.CreateObject("city");
    Ref<Object> keepRef(keep), goneRef(gone);
    world.UnloadScene(level);
    EXPECT_TRUE(keepRef);
    // No Frame has run since the unload, so the scene's objects are gone as soon as UnloadScene
    // returns.
    EXPECT_FALSE(goneRef);
}

TEST_F(Lifecycle, AMovedChildReadsTheTranslationOfItsWorldMatrix) {
    Object* root = world.CreateObject("root");
    Object* middle = world.CreateObject("middle");
    Object* leaf = world.CreateObject("leaf");
    middle->transform().SetParent(&root->transform(), false);
    leaf->transform().SetParent(&middle->transform(), false);
    middle->transform().SetLocalPositionAndRotation({0.5f, 2, -7}, Quat::Euler(10, 20, 30));
    leaf->transform().SetLocalPosition({1.25f, -3, 0.1f});
    leaf->transform().SetLocalScale({2, 2, 2});
    // Each round moves and turns the root, two levels above the leaf. Round 2, for example, puts
    // it at x = 2000.6 with a turn of 75 degrees.
    for (int step = 0; step < 3; ++step) {
        root->transform().SetPositionAndRotation({1000.3f * static_cast<float>(step), 4, -250.7f},
                                                 Quat::Euler(0, 37.5f * static_cast<float>(step), 5));
        // Read before anything rebuilt the matrices below the moved root.
        const Vec3 read = leaf->transform().position();
        // Must stay after the position() call. Asking for the matrix first could bring it up to
        // date and hide a position read from stale data.
        const Matrix4& m = leaf->transform().localToWorldMatrix();
        // Compares the bits, not the values, so a difference in the last digit of a float fails
        // the test. Column 3 holds the translation.
        EXPECT_EQ(std::bit_cast<uint32_t>(read.x), std::bit_cast<uint32_t>(m.At(0, 3)));
        EXPECT_EQ(std::bit_cast<uint32_t>(read.y), std::bit_cast<uint32_t>(m.At(1, 3)));
        EXPECT_EQ(std::bit_cast<uint32_t>(read.z), std::bit_cast<uint32_t>(m.At(2, 3)));
    }
}

TEST(Time, FixedStepsCatchUpAtMostAThirdOfASecondAndStopAtTimeScaleZero) {
    World world;
    Object* o = world.CreateObject("o");
    auto* t = o->AddComponent<Ticker>();
    world.Frame(0.1f);
    // 0.1 s divided into steps of 0.02 s gives 5.
    EXPECT_EQ(t->fixedUpdates, 5);
    world.Frame(2.0f); // a long stall: only 1/3 s is simulated
    // 1/3 s holds 16 whole steps of 0.02 s (0.32 s). The remaining 0.013 s is too short for
    // another.
    EXPECT_EQ(t->fixedUpdates, 5 + 16);
    EXPECT_NEAR(world.time().deltaTime, 1.0f / 3, 1e-6f);
    world.time().timeScale = 0;
    world.Frame(0.1f);
    // Scaled time adds nothing at scale 0, so the count stays at 5 + 16 = 21 although the frame
    // lasted 0.1 s.
    EXPECT_EQ(t->fixedUpdates, 21);
    EXPECT_EQ(t->updates, 3) << "per-frame updates go on at time scale 0";
    EXPECT_EQ(world.time().deltaTime, 0);
    EXPECT_NEAR(world.time().unscaledDeltaTime, 0.1f, 1e-6f);
}

TEST(Declarations, AbstractTypesAreDeclaredButNeverCreated) {
    World world;
    LogCapture log;
    Log::SetEchoToStderr(false);
    // A type with a pure virtual method has no create function, so AddComponent returns null and
    // logs an error. The type can still be found by name.
    EXPECT_EQ(coretest::Shape::StaticType().create, nullptr);
    EXPECT_EQ(world.CreateObject("o")->AddComponent(coretest::Shape::StaticType()), nullptr);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the type is abstract"));
    EXPECT_EQ(TypeRegistry::Find("Shape"), &coretest::Shape::StaticType());
}
