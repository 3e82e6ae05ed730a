#pragma once
// What one frame draws, worked out without GL: every live MeshRenderer placed in the
// world, culled by the view frustum and by size on screen, given a level of detail, put
// in drawing order (opaque near to far in groups of one mesh, so each group is one
// instanced draw; see-through far to near), and the sun's shadow box fitted to the part
// of the view that gets shadows, with the casters that reach into it.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mat4.h"

namespace sky {

class Engine;
class MeshRenderer;

struct Frustum {
    float planes[6][4] = {};  // a*x + b*y + c*z + d >= 0 inside, (a, b, c) unit length
    static Frustum fromViewProj(const Mat4& viewProj);
    bool meetsSphere(const Vec3& centre, float radius) const;
};

// How a surface is textured in the shader.
enum class Surface : uint8_t { Plain = 0, Grass = 1, Asphalt = 2 };

// A mesh as the view needs it: an identity for grouping and its local bounds.
struct MeshInfo {
    const void* id = nullptr;  // null: nothing to draw
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
};
// Finds (and on a GL run, uploads) the mesh of a renderer at a level of detail
// (0 full, 1 and 2 coarser); primitives only have coarser forms.
using MeshResolver = std::function<MeshInfo(const MeshRenderer&, int lod)>;

struct ViewItem {
    Mat4 model;
    Color color;
    const void* mesh = nullptr;
    Vec3 centre;         // world bounds centre
    float radius = 0;    // world bounds radius
    float distance = 0;  // eye to centre
    Vec3 halfExtent;     // local half size, for road edges in the shader
    Surface surface = Surface::Plain;
    uint8_t lod = 0;
    bool flat = false;  // a ground-like sheet: receives shadows, casts none
    bool mirrored = false;
};

struct ViewParams {
    Vec3 eye{0, 0, 0};
    Quat rotation;
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 16.f / 9.f;
    float nearClip = 0.3f, farClip = 1000;
    float screenHeight = 720;  // pixels, for the size on screen
    float minPixels = 1;       // smaller objects are not drawn
    float shadowDistance = 0;  // 0: no shadows
    int shadowMapSize = 1024;
    Vec3 sunDir{0, -1, 0};  // the way the light travels
};

// A group of opaque items drawn with one instanced call.
struct DrawGroup {
    uint32_t first = 0, count = 0;  // a range of RenderView::opaque
};

struct RenderView {
    Mat4 view, proj, viewProj;
    Frustum frustum;
    std::vector<ViewItem> opaque;       // group after group, near to far inside a group
    std::vector<DrawGroup> groups;      // nearest group first; flat sheets last
    std::vector<ViewItem> transparent;  // far to near
    std::vector<ViewItem> casters;      // what the shadow pass draws
    Mat4 lightViewProj;
    float shadowTexelWorld = 0;  // world size of one shadow texel
    Vec3 shadowCentre{0, 0, 0};  // the shadowed area, a sphere
    float shadowRadius = 0;
    int considered = 0, culled = 0;
};

// The level of detail for a bounds radius at a distance: 0 large on screen, 2 tiny.
int levelOfDetail(float radius, float distance, float fieldOfView, float screenHeight);
// How a renderer's surface is textured; "auto" reads it from the shape and colour:
// a wide flat green sheet is grass, a wide flat dark grey one asphalt.
Surface surfaceOf(const MeshRenderer& mr, const MeshInfo& mesh);
// The sun's view of the first `distance` metres of the camera's view, snapped to whole
// texels so the shadows do not crawl as the camera moves. Writes lightViewProj and
// shadowTexelWorld; returns the box's centre and radius.
void fitShadow(RenderView& view, const ViewParams& params, Vec3& centre, float& radius);

void collectView(Engine& engine, const ViewParams& params, const MeshResolver& meshes, RenderView& out);

}  // namespace sky
