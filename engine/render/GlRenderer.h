#pragma once
// Draws the world of the active scene with OpenGL 3.3 core: flat-shaded primitives and
// glTF models, one sun with shadows by quality level, a sky with sun and clouds, fog, the
// effects' sprites, and at quality 2 the post pass. What to draw is worked out first
// (RenderView, no GL); the passes then draw it. Needs a current GL context; headless runs
// never make one.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mat4.h"
#include "engine/render/RenderView.h"

namespace sky {

class Engine;
class Camera;
class MeshRenderer;
struct MeshData;
struct RenderState;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int instances = 0;
    int shadowCasters = 0;
    int culled = 0;
    int particles = 0;
    bool shadows = false;
    bool post = false;
    float resolutionScale = 1;
    // With measuring on: milliseconds of each step of the last frame, the GPU waited for.
    enum Pass { Collect, Shadow, Opaque, Sky, Transparent, Present, PassCount };
    float passMs[PassCount] = {};
};

class GlRenderer {
  public:
    explicit GlRenderer(std::filesystem::path modelDir);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders; false with `error` set when the context cannot run them.
    bool init(std::string& error);
    // Draws the world into the default framebuffer of size w x h.
    void drawWorld(Engine& engine, int w, int h);
    const RenderStats& stats() const { return stats_; }
    // Waits for the GPU after each step to time it (benchmarks); slows the frame a little.
    void setMeasuring(bool on) { measuring_ = on; }

  private:
    struct Gpu;
    struct Sun {
        Vec3 dir;
        Color color;
    };
    struct MeshGpu {
        unsigned vao = 0, vbo = 0;
        int count = 0;
        Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    };
    MeshInfo resolve(const MeshRenderer& mr, int lod);
    const MeshGpu* primitive(const std::string& mesh, const Vec3& size, float thickness, int lod);
    const MeshGpu* model(const std::string& file);
    MeshGpu upload(const MeshData& data, const std::vector<Color>* colors);
    void ensureTargets(int w, int h, int shadowSize);
    Sun findSun(Engine& engine) const;

    // The passes, in drawing order.
    void shadowPass();
    void opaquePass(const RenderState& rs, const Sun& sun, const Vec3& eye);
    void skyPass(const RenderState& rs, const Sun& sun, const ViewParams& params);
    void transparentPass();
    void particlePass(const RenderState& rs, const ViewParams& params);
    void presentPass(int w, int h, bool post);
    void mark(int pass);
    // One instanced draw of `count` items from `items` with the mesh of the first.
    void drawInstanced(const ViewItem* items, uint32_t count);

    std::filesystem::path modelDir_;
    std::unique_ptr<Gpu> gpu_;
    std::map<std::tuple<std::string, float, float, float, float, int>, MeshGpu> primitives_;
    std::map<std::string, MeshGpu> models_;
    struct ResolvedMesh {
        std::string mesh, model;
        Vec3 size{0, 0, 0};
        float thickness = 0;
        MeshInfo info[3];
        bool known[3] = {false, false, false};
    };
    std::unordered_map<const MeshRenderer*, ResolvedMesh> resolved_;
    RenderView view_;
    std::vector<float> instanceData_;
    double lastEffectsTime_ = -1;
    bool measuring_ = false;
    std::chrono::steady_clock::time_point passStart_;
    RenderStats stats_;
};

}  // namespace sky
