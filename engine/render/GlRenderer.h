#pragma once
// Draws the world of the active scene with OpenGL 3.3 core: flat-shaded primitives and
// glTF models, one sun with shadows by quality level, linear fog, and at quality 2 the
// post pass. Needs a current GL context; headless runs never make one.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mat4.h"

namespace sky {

class Engine;
struct MeshData;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    bool shadows = false;
    bool post = false;
    float resolutionScale = 1;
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

  private:
    struct Gpu;
    struct MeshGpu {
        unsigned vao = 0, vbo = 0;
        int count = 0;
        float radius = 0;
        Vec3 center{0, 0, 0};
    };
    const MeshGpu* primitive(const std::string& mesh, const Vec3& size, float thickness);
    const MeshGpu* model(const std::string& file);
    MeshGpu upload(const MeshData& data, const std::vector<Color>* colors);
    void ensureTargets(int w, int h, int shadowSize);

    std::filesystem::path modelDir_;
    std::unique_ptr<Gpu> gpu_;
    std::map<std::tuple<std::string, float, float, float, float>, MeshGpu> primitives_;
    std::map<std::string, MeshGpu> models_;
    RenderStats stats_;
};

}  // namespace sky
