// The city's vehicle and boat templates: each loads without an error line, paints its "Body" with one of the
// paint materials, draws valid meshes and carries a still body with a collider around it.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Each name is appended to "World/" to make the template path, so a vehicle added here goes
// through all the checks of the first test.
const char* const kVehicles[] = {"Car", "Taxi", "Van", "Bus", "Truck", "Boat"};
// Suffixes of the material names: "Red" loads World/Materials/Paint_Red. The vehicle test checks
// just the "Paint_" prefix, so a body may wear a paint that is not listed here.
const char* const kPaints[] = {"Red",   "Blue",   "White",  "Black", "Silver",
                               "Green", "Yellow", "Orange", "Teal"};

class WorldTemplates : public ::testing::Test {
protected:
    void SetUp() override { Application::SetAssetsPath(ROTOR_ASSETS_DIR); }
    World world;
};

TEST_F(WorldTemplates, EveryVehicleLoadsWithAPaintedBodyAndAStillCollider) {
    for (const char* name : kVehicles) {
        SCOPED_TRACE(name);
        // A fresh capture per vehicle, read before the instantiation, so the count covers the
        // loading of this template alone.
        LogCapture log;
        std::string error;
        Object* t = Resources::LoadTemplate(std::string("World/") + name, &error);
        ASSERT_NE(t, nullptr) << error;
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
        Object* car = world.Instantiate(*t);

        auto* body = car->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        auto* box = car->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);

        Transform* paint = car->transform().Find("Body");
        ASSERT_NE(paint, nullptr);
        auto* renderer = paint->gameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->sharedMaterial(), nullptr);
        // rfind with start 0 can match only at the very beginning: it gives 0 for "Paint_Red" and
        // npos for "Old_Paint_Red".
        EXPECT_EQ(renderer->sharedMaterial()->name.rfind("Paint_", 0), 0u)
            << renderer->sharedMaterial()->name;

        std::vector<MeshRenderer*> renderers;
        car->GetComponentsInChildren(renderers);
        // The body and at least one more part; this also guarantees that renderers[0] exists
        // below.
        ASSERT_GE(renderers.size(), 2u);
        Bounds drawn = renderers[0]->bounds();
        for (MeshRenderer* r : renderers) {
            ASSERT_NE(r->drawnMesh(), nullptr);
            EXPECT_EQ(r->drawnMesh()->Validate(), "");
            drawn.Encapsulate(r->bounds());
        }
        // The collider wraps what is drawn to within 35 cm, and the vehicle faces +z (longer than wide).
        const Bounds collider(box->center, box->size);
        // The box is in the collider's own space and the drawn bounds are in world space, so they
        // compare directly only while the vehicle stands unrotated and unscaled at the origin.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(drawn.min()[axis], collider.min()[axis], 0.35f) << "axis " << axis;
            EXPECT_NEAR(drawn.max()[axis], collider.max()[axis], 0.35f) << "axis " << axis;
        }
        // A vehicle 2 m wide must be more than 3 m long.
        EXPECT_GT(drawn.size().z, drawn.size().x * 1.5f);
    }
}

TEST_F(WorldTemplates, EveryPaintIsALitMaterialOfItsOwnColour) {
    std::vector<Color> seen;
    for (const char* paint : kPaints) {
        auto m = Resources::Load<Material>(std::string("World/Materials/Paint_") + paint);
        ASSERT_NE(m, nullptr) << paint;
        EXPECT_TRUE(m->lit()) << paint;
        for (const Color& c : seen) {
            EXPECT_NE(c, m->color) << paint;
        }
        // Added after the comparison, or the colour would be compared with itself; nine paints
        // give 36 pairs.
        seen.push_back(m->color);
    }
}

} // namespace
