#pragma once
// The scene's drawing: each frame, after the render hooks of every enabled camera (in depth order), it
// gathers every visible renderer, particle system, line, lens flare and light into a RenderFrame, adds the UI
// pass that the UI layer fills during the frame, and hands the frame to the backend at the end of the frame.
// Headless runs keep the null backend; the window installs its GL backend; screenshots render offscreen.

#include "engine/core/System.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/StaticBatch.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class OffscreenRenderer;
class World;

class RenderSystem : public System {
public:
    // Starts with the null backend.
    explicit RenderSystem(World& world);
    // Detaches the renderers still registered.
    ~RenderSystem() override;

    // Runs after the other systems at each point of the frame.
    int order() const override { return 1000; }
    // Camera hooks and gathering of the scene.
    void OnRender(World& world) override;
    // Adds the UI pass and draws (after OnGUI, so immediate-mode overlays make the same frame).
    void OnEndOfFrame(World& world) override;

    // Replaces the backend; null returns to the null backend.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    // The backend frames are drawn with.
    RenderBackend& backend() { return *backend_; }
    // The last frame gathered.
    const RenderFrame& frame() const { return frame_; }
    // UI quads for the current frame, in drawing order, pixels from the bottom-left; emptied once drawn.
    std::vector<UiQuad>& ui() { return ui_; }
    // Adds a source of UI quads that is asked for them each time a frame is drawn; they go over the quads of
    // ui() (the UI toolkit registers itself here). At the same point of a frame that is not gathered, refresh
    // runs instead (when given), so that what the source keeps up to date for drawing stays so. Returns an id
    // for RemoveUiSource.
    int AddUiSource(std::function<void(std::vector<UiQuad>&)> source, std::function<void()> refresh = {});
    // Stops asking a source; unknown ids are ignored.
    void RemoveUiSource(int id);

    // Writes a picture of the scene to a PNG file. Where the backend draws pixels (the window), the frame it
    // draws at the end of this frame is read back and written then (so the window's own meshes are used and
    // nothing is uploaded twice), and errors are logged then. With the null backend the scene is gathered now
    // (camera hooks included) and drawn offscreen with OpenGL, with the UI of the last frame (with gathering
    // off, the UI as it is now). False, with an error line, when no GL context can be had or the file cannot
    // be written.
    bool Screenshot(const std::string& path);
    // Gathers the scene into frame() without drawing (OnRender does this each frame).
    void Collect();
    // Whether each frame is gathered, its UI pass built and handed to the backend (on at first). A run that
    // neither draws nor reads its frames turns it off: camera hooks are then not sent, frame() stays as it
    // was, and UI sources only refresh.
    void SetGathersFrames(bool gathers) { gathersFrames_ = gathers; }
    bool gathersFrames() const { return gathersFrames_; }
    // Uploads a mesh that is not readable now and frees its lists once the backend holds its copy, so that
    // code building much geometry at once never holds all of it; true when the lists went. Where the backend
    // keeps no copies (headless) or pictures are drawn offscreen, the lists stay for later drawing.
    bool Preload(Mesh& mesh);

    // Enabled cameras on active objects, in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    // Merged meshes standing for every static renderer.
    const std::vector<StaticBatcher::Batch>& staticBatches() const { return staticBatches_; }

private:
    friend class Camera;
    friend class MeshRenderer;

    // What a static renderer looked like when the batches were built.
    struct StaticKey {
        const MeshRenderer* renderer;
        uint64_t transformVersion;
        const Mesh* mesh;
        uint32_t meshVersion;
        const Material* firstMaterial;
        size_t materialCount;
        int layer;
        bool operator==(const StaticKey&) const = default;
    };

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddRenderer(MeshRenderer* renderer);
    void RemoveRenderer(MeshRenderer* renderer);
    // Rebuilds the static batches when a static renderer appeared, went, moved or changed.
    void UpdateStaticBatches();
    void CollectLights(Vec3 reference, DirectionalLight& sun);
    void CollectRenderers();
    // Frees the lists of a renderer's mesh that is not readable once the backend holds its copy.
    void FreeUploadedCopy(MeshRenderer& renderer);
    // Frees the pixels of the frame's textures that can build them again once the backend holds its copy.
    void FreeUploadedPixels();
    // Hands memory freed this frame back to the system.
    static void ReturnFreedMemory();
    void CollectEffects();

    World& world_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<StaticKey> staticKeys_;
    std::vector<StaticKey> scratchKeys_;
    std::vector<StaticBatcher::Batch> staticBatches_;
    RenderFrame frame_;
    std::vector<UiQuad> ui_;
    struct UiSource {
        int id;
        std::function<void(std::vector<UiQuad>&)> build;
        std::function<void()> refresh;
    };
    std::vector<UiSource> uiSources_;
    // Adds every UI source's quads to frame().ui, after those already there.
    void BuildUiSources();
    int nextUiSource_ = 1;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<OffscreenRenderer> offscreen_;
    std::vector<std::string> pendingShots_; // screenshots to read back from the frame drawn next
    bool freedThisFrame_ = false;           // mesh lists were freed while collecting this frame
    bool gathersFrames_ = true;             // frames are gathered and drawn (SetGathersFrames)
    std::shared_ptr<Texture> softDot_;      // round soft sprite for particles and flares without one
    std::shared_ptr<Material> defaultParticleMaterial_; // alpha-blended soft dots
};

} // namespace engine
