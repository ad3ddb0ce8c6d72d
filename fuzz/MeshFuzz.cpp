// Mesh files, through the resource loader as the game reads them.

#include "FuzzSupport.h"
#include "engine/data/Resources.h"
#include "engine/render/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzz::UseScratchAssets(), true);
    (void)ready;
    fuzz::WriteScratch("assets/Resources/Fuzz.mesh.json", fuzz::Text(data, size));
    if (auto mesh = engine::Resources::Load<engine::Mesh>("Fuzz")) {
        mesh->bounds();
    }
    // The cache would serve the next input the mesh of this one.
    engine::Resources::UnloadUnusedAssets();
    return 0;
}
