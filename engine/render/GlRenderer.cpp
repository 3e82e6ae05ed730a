/*
 * Draws the engine's world with OpenGL. drawWorld picks the quality level, camera and sun, has
 * collectView fill view_ with what is visible, then runs the shadow, opaque, sky, transparent,
 * particle and present passes in that order. collectView asks resolve for meshes, which come from
 * the caches that primitive and model fill through upload. The mesh passes hand runs of like items
 * to drawInstanced, which sends them through one shared instance buffer. init must succeed before
 * the first drawWorld, and the passes share GL state, so what one leaves bound or switched matters
 * to the next.
 */
#include "engine/render/GlRenderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GltfModel.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/PostProcess.h"
#include "engine/render/ProceduralTextures.h"

namespace sky {
namespace {

// Per instance: the model matrix's columns, the colour, and the surface with the local
// half size (x, z) that road edges are measured from.
constexpr int kInstanceFloats = 24;
// Position with size, then colour: two vec4 attributes, 32 bytes a sprite.
constexpr int kParticleFloats = 8;
constexpr int kDetailSize = 256;

// Locations 0 to 2 are laid out by upload and 3 to 8 by drawInstanced, so a change of numbers here
// must be made there too. vLocal is the mesh position before the model matrix, which is what the
// road edges in the fragment shader are measured in.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iSurface;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
#if SHADOWS > 0
out vec4 vLight;
#endif
out vec4 vColor;
out vec3 vLocal;
flat out vec4 vSurface;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(m) * aNormal;
#if SHADOWS > 0
    // Looked up a little off the surface along its normal, so a surface does not shadow
    // itself and no constant bias lifts shadows off their casters.
    vLight = uLightVP * vec4(w.xyz + normalize(vNormal) * uNormalOffset, 1.0);
#endif
    vColor = aColor * iColor;
    vLocal = aPos;
    vSurface = iSurface;
    gl_Position = uViewProj * w;
}
)";

// Flat shading: the face normal comes with each vertex. Light: the sun, with shadows by
// quality, and light from the sky above and the ground below. Each quality level has its
// own build of it (SHADOWS 0 none, 1 a filtered lookup; DETAIL the ground's
// second layer), so the low level interpolates and computes only what it shows.
const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
#if SHADOWS > 0
in vec4 vLight;
#endif
in vec4 vColor;
in vec3 vLocal;
flat in vec4 vSurface;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uEye;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uShadowCentre;
uniform float uShadowRadius;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uGround;
out vec4 frag;
#if SHADOWS > 0
float shadowAt() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One filtered 2x2 comparison: a soft edge a texel wide. (A second lookup for a wider
    // edge cost a quarter of the frame on the software renderer.)
    float lit = texture(uShadowMap, p);
    // Fades out toward the edge of the shadowed area instead of ending in a line.
    float edge = length(vWorld.xz - uShadowCentre.xz) / uShadowRadius;
    return mix(lit, 1.0, smoothstep(0.8, 1.0, edge));
}
#endif
vec3 surface(vec3 base) {
    int kind = int(vSurface.x + 0.5);
    if (kind == 1) {
        vec4 near = texture(uGround, vWorld.xz * 0.19);
#if DETAIL > 0
        float broad = texture(uGround, vWorld.xz * 0.0061).a;
#else
        float broad = 0.5;
#endif
        // Mown bands across the field, light and dark.
        float band = step(0.5, fract(vWorld.x * 0.045)) * 0.05;
        return base * (0.8 + 0.35 * (near.r - 0.5) + 0.45 * (broad - 0.5) + band);
    }
    if (kind == 2) {
        float grain = texture(uGround, vWorld.xz * 0.6).g;
        vec3 c = base * (0.86 + 0.3 * grain);
        float hw = vSurface.y, across = abs(vLocal.x);
        if (hw > 2.0 && hw < 10.0 && across > hw - 0.55) {
            // Kerbs: red and white blocks down both edges of a road.
            c = mix(vec3(0.72, 0.1, 0.08), vec3(0.9, 0.9, 0.88), step(0.5, fract(vLocal.z * 0.35)));
        } else if (hw > 2.0 && hw < 20.0 && across > hw - 1.15 && across < hw - 0.9) {
            c = vec3(0.86, 0.86, 0.8);
        }
        return c;
    }
    return base;
}
void main() {
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    float d = max(dot(n, -uSunDir), 0.0);
#if SHADOWS > 0
    float s = d > 0.0 ? shadowAt() : 1.0;
#else
    float s = 1.0;
#endif
    vec3 base = surface(vColor.rgb);
    vec3 ambient = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    vec3 c = base * (ambient + uSunColor * d * s);
    if (uFog == 1) {
        float dist = length(vWorld - uEye);
        float f = clamp((dist - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    frag = vec4(c, vColor.a);
}
)";

// Position and matrix columns keep the locations they have in kMeshVs, so the same vertex arrays
// serve the shadow pass. The other attributes go unread.
const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";
// Empty because the shadow map has no colour; the depth test writes the depth without help.
const char* kDepthFs = R"(
void main() {}
)";

// The sky behind everything: drawn after the opaque pass at the far plane, so only the
// pixels nothing covers pay for it. The horizon is the fog's colour, so the fogged ground
// meets it without a seam.
const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
// uRight and uUp arrive scaled by the tangents of half the view, so vNdc (1, 1) gives the
// direction through the picture's corner. Below the horizon the colour darkens, to 0.8 of itself
// straight down. The sun's disc is full within about 1.4 degrees of its centre and gone at about
// 2.1. Clouds lie on a flat layer, hence the division by height; the added 0.08 keeps the divisor
// at 0.09 or more where clouds are drawn.
const char* kSkyFs = R"(
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uTime;
uniform int uClouds;
uniform sampler2D uGround;
out vec4 frag;
void main() {
    vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    float h = dir.y;
    vec3 c = mix(uHorizon, uZenith, sqrt(clamp(h, 0.0, 1.0)));
    if (h < 0.0) c = uHorizon * (1.0 + 0.2 * h);
    // Powers by squaring and a smooth step for the disc: no exp or log per pixel.
    float s = max(dot(dir, uToSun), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    c += uSunColor * (smoothstep(0.9993, 0.9997, s) * 4.0 + s8 * s2 * 0.18);
    if (uClouds == 1 && h > 0.01) {
        vec2 uv = dir.xz / (h + 0.08) * 0.09 + vec2(uTime * 0.0015, uTime * 0.0007);
        float cl = texture(uGround, uv).b;
        float cover = cl * smoothstep(0.01, 0.25, h);
        vec3 cloud = mix(vec3(0.82, 0.84, 0.9), vec3(1.0), cl) + uSunColor * (s4 * s2 * 0.2);
        c = mix(c, cloud, cover * 0.85);
    }
    frag = vec4(c, 1.0);
}
)";

// Camera-facing sprites, soft round edges.
const char* kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w * 0.5;
    vCorner = aCorner;
    vColor = iColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";
// r is the squared distance from the centre, 1 on the rim of the circle; at r = 0.5 a quarter of
// the alpha is left. The colour leaves multiplied by its alpha, which both blend functions in
// particlePass count on.
const char* kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 frag;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float a = vColor.a * (1.0 - r) * (1.0 - r);
    frag = vec4(vColor.rgb * a, a);
}
)";

// One triangle made without any buffer: vertices 0, 1 and 2 give p as (0,0), (2,0) and (0,2), so
// clip positions (-1,-1), (3,-1) and (-1,3). The part inside the clip square covers the whole
// target, with vUv running from 0 to 1 across it.
const char* kQuadVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The post pass: a soft glow of bright areas (read from a small copy of the picture), a
// gentle contrast and colour lift, a vignette.
const char* kQuadFs = R"(
in vec2 vUv;
uniform sampler2D uImage;
uniform int uPost;
out vec4 frag;
void main() {
    vec3 c = textureLod(uImage, vUv, 0.0).rgb;
    if (uPost == 1) {
        vec2 t = 8.0 / vec2(textureSize(uImage, 0));
        vec3 glow = max(textureLod(uImage, vUv + t * vec2(0.7, 0.35), 3.0).rgb - vec3(0.7), vec3(0.0));
        glow += max(textureLod(uImage, vUv - t * vec2(0.7, 0.35), 3.0).rgb - vec3(0.7), vec3(0.0));
        c += glow * 0.5 * 0.9;
        c = mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, 1.12);
        c = (c - 0.5) * 1.06 + 0.5;
        vec2 q = vUv - 0.5;
        c *= 1.0 - dot(q, q) * 0.45;
    }
    frag = vec4(c, 1.0);
}
)";

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// The quality level's choices of how much is drawn.
struct QualityLook {
    // The drawn picture's size as a share of the window's: at 0.75 a 1920 by 1080 window is drawn
    // at 1440 by 810 and stretched.
    float resolutionScale;
    int shadows;  // 0 none, 1 a filtered lookup
    // The side of the square map in texels. 0 goes with shadows off and makes ensureTargets leave
    // the map alone.
    int shadowMapSize;
    // Handed to collectView together with minPixels below.
    float shadowDistance;
    float minPixels;
    int detail;  // ground detail layers beyond the first
    bool clouds;
};
// Indexed by the quality level, which drawWorld clamps to 0 to 2. init builds a mesh program for
// each row, so a fourth row would also need longer arrays in Gpu, a longer loop in init and one
// more name in the destructor.
const QualityLook kQuality[] = {
    {0.6f, 0, 0, 0, 1.5f, 0, true},
    {0.75f, 1, 1024, 70, 1.0f, 1, true},
    {1.0f, 1, 1536, 100, 0.75f, 1, true},
};

}  // namespace

// The renderer's GL names, apart from those of the cached meshes. Zero means not created, which
// the destructor tests for. `mesh` repeats one of the names in meshByQuality, so it must not be
// deleted a second time.
struct GlRenderer::Gpu {
    unsigned mesh = 0, depth = 0, sky = 0, particle = 0, quad = 0, emptyVao = 0;
    unsigned meshByQuality[3] = {};
    unsigned instanceVbo = 0, particleVao = 0, particleQuadVbo = 0, particleVbo = 0;
    unsigned groundTex = 0;
    // The offscreen picture, made by ensureTargets; sceneW and sceneH are the size its storage has
    // now.
    unsigned sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;
    unsigned shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // Uniform locations, looked up once; `mesh` and `m` are the quality level's build.
    struct MeshLocations {
        int viewProj, lightVP, normalOffset, sunDir, sunColor, skyLight, groundLight, eye, fog, fogColor,
            fogStart, fogEnd, shadowCentre, shadowRadius, shadowMap, ground;
    };
    // A uniform that a build does not use has location -1, and GL ignores a value set there. That
    // is why opaquePass can set the light matrix even for the build without shadows.
    MeshLocations m{}, mByQuality[3]{};
    struct {
        int lightVP;
    } d{};
    struct {
        int forward, right, up, horizon, zenith, toSun, sunColor, time, clouds, ground;
    } s{};
    struct {
        int viewProj, right, up;
    } p{};
    struct {
        int image, post;
    } q{};
};

GlRenderer::GlRenderer(std::filesystem::path modelDir) : modelDir_(std::move(modelDir)), gpu_(new Gpu) {}

// The GL context must still be current here. A mesh that could not be built is cached with zero
// names, which the glDelete calls skip.
GlRenderer::~GlRenderer() {
    for (auto* cache : {&primitives_})
        for (auto& [k, m] : *cache) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteVertexArrays(1, &m.vao);
        }
    for (auto& [k, m] : models_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }
    Gpu& g = *gpu_;
    if (g.sceneFbo) glDeleteFramebuffers(1, &g.sceneFbo);
    if (g.sceneColor) glDeleteTextures(1, &g.sceneColor);
    if (g.sceneDepth) glDeleteRenderbuffers(1, &g.sceneDepth);
    if (g.shadowFbo) glDeleteFramebuffers(1, &g.shadowFbo);
    if (g.shadowTex) glDeleteTextures(1, &g.shadowTex);
    if (g.groundTex) glDeleteTextures(1, &g.groundTex);
    for (unsigned b : {g.instanceVbo, g.particleQuadVbo, g.particleVbo})
        if (b) glDeleteBuffers(1, &b);
    for (unsigned v : {g.emptyVao, g.particleVao})
        if (v) glDeleteVertexArrays(1, &v);
    for (unsigned p :
         {g.meshByQuality[0], g.meshByQuality[1], g.meshByQuality[2], g.depth, g.sky, g.particle, g.quad})
        if (p) glDeleteProgram(p);
}

// Makes what depends on neither window size nor quality changes; ensureTargets makes the rest on
// demand. It needs a current GL context and stops at the first program that fails, with the
// driver's reason in `error`.
bool GlRenderer::init(std::string& error) {
    Gpu& g = *gpu_;
    auto at = [](unsigned p, const char* name) { return glGetUniformLocation(p, name); };
    for (int q = 0; q < 3; ++q) {
        // Level 0, for one, gets SHADOWS 0 and DETAIL 0, one line each; shaderSource puts them
        // ahead of the body.
        std::string defines = "#define SHADOWS " + std::to_string(kQuality[q].shadows) + "\n#define DETAIL " +
                              std::to_string(kQuality[q].detail) + "\n";
        unsigned p = buildGlProgram(kMeshVs, kMeshFs, error, defines);
        if (!p) return false;
        g.meshByQuality[q] = p;
        // Filled by position, so this list must keep the order of the fields in MeshLocations. The
        // same goes for the smaller lists below.
        g.mByQuality[q] = {
            at(p, "uViewProj"),     at(p, "uLightVP"),      at(p, "uNormalOffset"), at(p, "uSunDir"),
            at(p, "uSunColor"),     at(p, "uSkyLight"),     at(p, "uGroundLight"),  at(p, "uEye"),
            at(p, "uFog"),          at(p, "uFogColor"),     at(p, "uFogStart"),     at(p, "uFogEnd"),
            at(p, "uShadowCentre"), at(p, "uShadowRadius"), at(p, "uShadowMap"),    at(p, "uGround")};
        // Samplers never change unit: the shadow map on 1, the ground detail on 2.
        glUseProgram(p);
        // Uniform values belong to the program in use and stay with it, so setting them once here
        // is enough.
        glUniform1i(g.mByQuality[q].shadowMap, 1);
        glUniform1i(g.mByQuality[q].ground, 2);
    }
    if (!(g.depth = buildGlProgram(kDepthVs, kDepthFs, error))) return false;
    if (!(g.sky = buildGlProgram(kSkyVs, kSkyFs, error))) return false;
    if (!(g.particle = buildGlProgram(kParticleVs, kParticleFs, error))) return false;
    if (!(g.quad = buildGlProgram(kQuadVs, kQuadFs, error))) return false;
    g.d = {at(g.depth, "uLightVP")};
    g.s = {at(g.sky, "uForward"), at(g.sky, "uRight"), at(g.sky, "uUp"),       at(g.sky, "uHorizon"),
           at(g.sky, "uZenith"),  at(g.sky, "uToSun"), at(g.sky, "uSunColor"), at(g.sky, "uTime"),
           at(g.sky, "uClouds"),  at(g.sky, "uGround")};
    g.p = {at(g.particle, "uViewProj"), at(g.particle, "uRight"), at(g.particle, "uUp")};
    g.q = {at(g.quad, "uImage"), at(g.quad, "uPost")};
    glUseProgram(g.sky);
    // The clouds come from the blue channel of the ground texture. opaquePass binds it to unit 2
    // and it is still there when the sky is drawn.
    glUniform1i(g.s.ground, 2);
    glUseProgram(g.quad);
    glUniform1i(g.q.image, 0);
    glUseProgram(0);

    // A core profile draws nothing without a vertex array bound, even when the shader reads no
    // attributes as in the sky and quad passes.
    glGenVertexArrays(1, &g.emptyVao);
    glGenBuffers(1, &g.instanceVbo);

    // The shaders use the four channels separately: red for the fine and alpha for the broad layer
    // of surface kind 1, green for the grain of kind 2, blue for the clouds. The upload below
    // reads four bytes a texel, 262144 in all.
    auto detail = groundDetailImage(kDetailSize);
    glGenTextures(1, &g.groundTex);
    glBindTexture(GL_TEXTURE_2D, g.groundTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDetailSize, kDetailSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 detail.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // One mip level per lookup: half the reads of blending two, and no visible step on ground.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups use world positions, far outside 0 to 1, so the picture has to tile. At a scale of
    // 0.19 it repeats about every 5.3 units, at 0.0061 about every 164.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // In triangle strip order, the order in which particlePass draws them.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleQuadVbo);
    glGenBuffers(1, &g.particleVbo);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleQuadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    // Attribute 1 starts at byte 0 and attribute 2 at byte 16 of each 32-byte sprite; the divisor
    // moves them on per sprite instead of per corner. Later uploads refill the same buffer object,
    // so these pointers are set just once.
    for (int a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kParticleFloats * 4,
                              reinterpret_cast<void*>(uintptr_t((a - 1) * 16)));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return true;
}

// Packs each vertex into ten floats, position, normal and colour, and records the layout in a new
// vertex array. There is no index buffer: three vertices in a row make a triangle. init must have
// run, since the instance buffer is bound here.
GlRenderer::MeshGpu GlRenderer::upload(const MeshData& data, const std::vector<Color>* colors) {
    MeshGpu g;
    std::vector<float> buf;
    buf.reserve(data.vertices.size() * 10);
    for (size_t i = 0; i < data.vertices.size(); ++i) {
        const auto& v = data.vertices[i];
        // A vertex without a colour of its own gets white, which leaves the instance colour
        // unchanged when the shader multiplies the two.
        Color c = colors && i < colors->size() ? (*colors)[i] : Color{1, 1, 1, 1};
        buf.insert(buf.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                               c.r, c.g, c.b, c.a});
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buf.size() * sizeof(float)), buf.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Three floats, three floats and four floats put the offsets at 0, 12 and 24 in a stride of 40
    // bytes.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 40, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 40, (void*)12);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 40, (void*)24);
    // The per-instance attributes read the shared instance buffer; where in it is set per draw.
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceVbo);
    for (int a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.count = int(data.vertices.size());
    g.boundsMin = data.boundsMin;
    g.boundsMax = data.boundsMax;
    return g;
}

// Finds or builds a generated mesh, and returns null for one that has no vertices. resolve keeps
// the returned pointers across frames, so a cached entry has to stay at its address.
const GlRenderer::MeshGpu* GlRenderer::primitive(const std::string& mesh, const Vec3& size, float thickness,
                                                 int lod) {
    // Thickness is part of the key for a torus alone; boxes that differ just in thickness, for
    // instance, share one upload.
    auto key = std::make_tuple(mesh, size.x, size.y, size.z, mesh == "torus" ? thickness : 0.f, lod);
    auto it = primitives_.find(key);
    // An entry with a count of 0 records an earlier failure, so a bad name is neither built nor
    // warned about again under the same key.
    if (it != primitives_.end()) return it->second.count ? &it->second : nullptr;
    MeshData d = buildPrimitive(mesh, size, thickness, lod);
    if (d.vertices.empty()) {
        // Coarser levels stay silent, so an unknown name is not reported once more for each of
        // them.
        if (lod == 0) log::warning("MeshRenderer: unknown mesh '" + mesh + "'; drawn as nothing");
        primitives_[key] = MeshGpu{};
        return nullptr;
    }
    return &(primitives_[key] = upload(d, nullptr));
}

// Loads a model file at its first use and caches it under its name. A failure is cached as an
// empty mesh, so the file is not tried again and the warning comes once; the caller then falls
// back to the primitive.
const GlRenderer::MeshGpu* GlRenderer::model(const std::string& file) {
    auto it = models_.find(file);
    if (it != models_.end()) return it->second.count ? &it->second : nullptr;
    MeshData d;
    std::vector<Color> colors;
    std::string err;
    std::filesystem::path p = modelDir_ / file;
    // A name containing two dots in a row is refused before the loader is called, even one like
    // a..b. In that case err is still empty and the warning says "bad path".
    if (file.find("..") != std::string::npos || !loadGltfModel(p, d, colors, err)) {
        log::warning("MeshRenderer: model '" + file + "' not drawn (" + (err.empty() ? "bad path" : err) +
                     "); its primitive is drawn instead");
        models_[file] = MeshGpu{};
        return nullptr;
    }
    return &(models_[file] = upload(d, &colors));
}

// The mesh and bounds for one renderer at one detail level, or an empty info when there is nothing
// separate to draw at that level. Results are kept per renderer, so the caches with longer keys
// are consulted just after a change.
MeshInfo GlRenderer::resolve(const MeshRenderer& mr, int lod) {
    lod = std::clamp(lod, 0, 2);
    // The cache entry is checked against what the renderer says now, so a changed size or
    // a renderer that reuses a freed one's address finds its own mesh.
    ResolvedMesh& r = resolved_[&mr];
    if (r.mesh != mr.mesh || r.model != mr.model || !(r.size == mr.size) || r.thickness != mr.thickness) {
        // The cleared flags make all three levels resolve again, because each was built from the
        // old values.
        r = ResolvedMesh{mr.mesh, mr.model, mr.size, mr.thickness, {}, {false, false, false}};
    }
    if (r.known[lod]) return r.info[lod];
    const MeshGpu* g = nullptr;
    bool isModel = false;
    if (!mr.model.empty()) {
        g = model(mr.model);
        // A model that failed to load leaves g null, which sends the lookup on to the primitive
        // below.
        isModel = g != nullptr;
    }
    MeshInfo info;
    // A model has one level of detail. Levels 1 and 2 come back empty instead of repeating the
    // full mesh.
    if (isModel && lod > 0) {
        info = {};
    } else {
        // Level 0 asks for the primitive whenever no model was found. Levels 1 and 2 ask just for
        // meshes that have detail levels, so others get an empty info there.
        if (!g && !(lod > 0 && !hasDetailLevels(mr.mesh))) g = primitive(mr.mesh, mr.size, mr.thickness, lod);
        if (g) info = {g, g->boundsMin, g->boundsMax};
    }
    // An empty answer is remembered too, so a level without a mesh costs no second lookup.
    r.info[lod] = info;
    r.known[lod] = true;
    return info;
}

// Gives the offscreen picture and the shadow map the wanted sizes, touching GL storage just when a
// size changes. Texture binds go to the active unit, which has to be 0 here so that units 1 and 2
// keep their textures.
void GlRenderer::ensureTargets(int w, int h, int shadowSize) {
    Gpu& g = *gpu_;
    if (w != g.sceneW || h != g.sceneH || !g.sceneFbo) {
        if (!g.sceneFbo) {
            glGenFramebuffers(1, &g.sceneFbo);
            glGenTextures(1, &g.sceneColor);
            glGenRenderbuffers(1, &g.sceneDepth);
        }
        glBindTexture(GL_TEXTURE_2D, g.sceneColor);
        // New storage under the same name; the old picture's contents are lost, which does no harm
        // as the frame is drawn afresh.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The glow reads a little to either side of a pixel. Clamping makes it take the border
        // texel there instead of light from the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, g.sceneDepth);
        // No shader reads the scene's depth, so a renderbuffer will do in place of a texture.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.sceneDepth);
        g.sceneW = w;
        g.sceneH = h;
    }
    // A size of 0 keeps the present map, so going from 1024 to the level without shadows and back
    // allocates nothing.
    if (shadowSize > 0 && shadowSize != g.shadowSize) {
        if (!g.shadowFbo) {
            glGenFramebuffers(1, &g.shadowFbo);
            glGenTextures(1, &g.shadowTex);
        }
        glBindTexture(GL_TEXTURE_2D, g.shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Compared in the sampler and filtered: each lookup is a soft 2x2 comparison.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // With this mode a sampler2DShadow lookup returns the result of the comparison, not the
        // depth. LEQUAL makes it 1, lit, where the point is no farther from the light than the
        // stored caster.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTex, 0);
        const GLenum none = GL_NONE;  // glDrawBuffers: WebGL2 has no glDrawBuffer
        // There is no colour attachment, so drawing and reading of colour are both switched off
        // for this framebuffer.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        g.shadowSize = shadowSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlRenderer::Sun GlRenderer::findSun(Engine& engine) const {
    // The first live light, else a default afternoon sun.
    Sun sun{Vec3{0.4f, -0.8f, 0.45f}.normalized(), {1, 0.97f, 0.9f, 1}};
    bool found = false;
    auto look = [&](Object& o) {
        if (found) return;
        if (auto* l = o.get<Light>(); l && l->enabled() && o.activeInHierarchy()) {
            sun.dir = std::as_const(o).transform().forward().normalized();
            // Intensity is folded into the colour, so components may exceed 1. An intensity of 2
            // doubles the direct light and the sun's glow in the sky.
            sun.color = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
            found = true;
        }
    };
    for (Scene* scene : {&engine.scene(), &engine.keptObjects()}) {
        // One live light in the scene (a level has its sun) is found without walking it;
        // with more, the first in scene order.
        Light* only = nullptr;
        // Counts the live lights of this scene; `only` ends up as the last one seen and is used
        // just when the count is 1.
        int live = 0;
        // An object's second light does not count: `look` asks the object for its light and gets
        // one, so both ways must agree on which that is.
        Light::forEach([&](Light& l) {
            if (l.hasObject() && &l.scene() == scene && l.object().get<Light>() == &l && l.enabled() &&
                l.object().activeInHierarchy()) {
                only = &l;
                ++live;
            }
        });
        if (live == 1) look(only->object());
        if (live > 1) scene->forEachObject(look);
        // A live light in the engine's scene wins over those among the kept objects, which are
        // searched second.
        if (found) break;
    }
    return sun;
}

// Draws `count` neighbouring items in one call. The caller must pass items with the same mesh and
// the same `mirrored`, because both are taken from the first alone.
void GlRenderer::drawInstanced(const ViewItem* items, uint32_t count) {
    if (!count) return;
    auto* g = static_cast<const MeshGpu*>(items[0].mesh);
    // The vector is a member, so its memory is reused from draw to draw.
    instanceData_.resize(size_t(count) * kInstanceFloats);
    float* out = instanceData_.data();
    for (uint32_t i = 0; i < count; ++i, out += kInstanceFloats) {
        const ViewItem& it = items[i];
        // Sixteen floats of matrix, four of colour and four of surface make up the 24 of
        // kInstanceFloats. The order is the one that locations 3 to 8 in kMeshVs expect.
        std::copy(it.model.m, it.model.m + 16, out);
        out[16] = it.color.r, out[17] = it.color.g, out[18] = it.color.b, out[19] = it.color.a;
        // The kind travels as a float and the fragment shader rounds it back to an integer. The
        // half width in x is what it measures kerbs and edge lines from.
        out[20] = float(it.surface), out[21] = it.halfExtent.x, out[22] = it.halfExtent.z, out[23] = 0;
    }
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceVbo);
    // A fresh store each draw: the driver need not wait for the previous draw to finish.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);
    // Six vec4 attributes at byte offsets 0, 16 and so on to 80, in a stride of 96. They are
    // recorded in the mesh's own vertex array, bound above.
    for (int a = 0; a < 6; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * 4,
                              reinterpret_cast<void*>(uintptr_t(a * 16)));
    // Clockwise triangles face front here. A mirrored matrix turns the winding round, and without
    // the switch culling would remove the near faces and keep the far ones.
    glFrontFace(items[0].mirrored ? GL_CCW : GL_CW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, g->count, GLsizei(count));
    ++stats_.drawCalls;
    stats_.instances += int(count);
    // A mesh of 36 vertices drawn 10 times adds 120 triangles.
    stats_.triangles += g->count / 3 * int(count);
}

// Fills the shadow map with the depth of the casters as seen from the sun. collectView must have
// set the casters and the light matrix, and ensureTargets must have made the map. Its draws count
// in the same statistics as the visible ones.
void GlRenderer::shadowPass() {
    Gpu& g = *gpu_;
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    // The viewport has to match the map here; drawWorld sets it back to the picture's size
    // afterwards.
    glViewport(0, 0, g.shadowSize, g.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(g.depth);
    glUniformMatrix4fv(g.d.lightVP, 1, GL_FALSE, view_.lightViewProj.m);
    // Casters grouped by mesh for instancing; their order does not matter here.
    auto& c = view_.casters;
    // Mirrored items of a mesh sort after its plain ones, so a run shares both the mesh and the
    // winding that drawInstanced needs.
    std::sort(c.begin(), c.end(), [](const ViewItem& a, const ViewItem& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.mirrored < b.mirrored;
    });
    // Each turn draws one run: with meshes A, A, B the first draws two instances and moves i to 2,
    // the second draws one.
    for (size_t i = 0; i < c.size();) {
        size_t j = i + 1;
        while (j < c.size() && c[j].mesh == c[i].mesh && c[j].mirrored == c[i].mirrored) ++j;
        drawInstanced(&c[i], uint32_t(j - i));
        i = j;
    }
    stats_.shadowCasters = int(c.size());
}

// Sets up the mesh program for the frame and draws the groups collectView made. transparentPass
// uses the values set here again, so this must run first even when there is nothing opaque.
void GlRenderer::opaquePass(const RenderState& rs, const Sun& sun, const Vec3& eye) {
    Gpu& g = *gpu_;
    glUseProgram(g.mesh);
    glUniformMatrix4fv(g.m.viewProj, 1, GL_FALSE, view_.viewProj.m);
    glUniformMatrix4fv(g.m.lightVP, 1, GL_FALSE, view_.lightViewProj.m);
    // One and a half shadow texels, measured in the world: texels 0.1 wide move the lookup 0.15
    // off the surface. A coarser map thus gets a larger offset.
    glUniform1f(g.m.normalOffset, view_.shadowTexelWorld * 1.5f);
    glUniform3f(g.m.sunDir, sun.dir.x, sun.dir.y, sun.dir.z);
    glUniform3f(g.m.sunColor, sun.color.r, sun.color.g, sun.color.b);
    // Light from the sky above and, dimmer and warmer, from the ground below.
    Vec3 sky = rgb(rs.skyColor) * (rs.ambient * 1.25f);
    Vec3 ground = Vec3{0.55f, 0.5f, 0.38f} * (rs.ambient * 0.7f);
    glUniform3f(g.m.skyLight, sky.x, sky.y, sky.z);
    glUniform3f(g.m.groundLight, ground.x, ground.y, ground.z);
    glUniform3f(g.m.eye, eye.x, eye.y, eye.z);
    glUniform1i(g.m.fog, rs.fogEnabled ? 1 : 0);
    glUniform3f(g.m.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    glUniform1f(g.m.fogStart, rs.fogStart);
    glUniform1f(g.m.fogEnd, rs.fogEnd);
    glActiveTexture(GL_TEXTURE1);
    // At the level without shadows unit 1 is emptied.
    glBindTexture(GL_TEXTURE_2D, stats_.shadows ? g.shadowTex : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, g.groundTex);
    // Back to unit 0, where later texture work, such as a resize in ensureTargets, does not
    // disturb the two units just set.
    glActiveTexture(GL_TEXTURE0);
    // Each group is a run in view_.opaque, given by its first item and its length.
    for (const DrawGroup& grp : view_.groups) drawInstanced(&view_.opaque[grp.first], grp.count);
}

// Fills the pixels that no opaque surface covered. It has to follow opaquePass, which writes the
// depth it is tested against and binds the texture the clouds are read from.
void GlRenderer::skyPass(const RenderState& rs, const Sun& sun, const ViewParams& p) {
    Gpu& g = *gpu_;
    Vec3 fwd = p.rotation.rotate(Vec3::forward()), up = p.rotation.rotate(Vec3::up());
    Vec3 right = Vec3::cross(up, fwd);
    // The angle is vertical and in degrees, so dividing by 360 gives half of it in radians. A view
    // of 60 gives ty = 0.577, and an aspect of 16:9 makes tx about 1.026.
    float ty = std::tan(p.fieldOfView * 3.14159265f / 360.f), tx = ty * p.aspect;
    Vec3 horizon = rgb(rs.fogEnabled ? rs.fogColor : rs.skyColor);
    // The zenith: the sky's colour, deeper.
    Vec3 zenith = Vec3{rs.skyColor.r * 0.62f, rs.skyColor.g * 0.75f, std::min(1.f, rs.skyColor.b * 1.02f)};
    glUseProgram(g.sky);
    glUniform3f(g.s.forward, fwd.x, fwd.y, fwd.z);
    glUniform3f(g.s.right, right.x * tx, right.y * tx, right.z * tx);
    glUniform3f(g.s.up, up.x * ty, up.y * ty, up.z * ty);
    glUniform3f(g.s.horizon, horizon.x, horizon.y, horizon.z);
    glUniform3f(g.s.zenith, zenith.x, zenith.y, zenith.z);
    // The sun's direction is the way its light travels; the shader wants the way towards it.
    glUniform3f(g.s.toSun, -sun.dir.x, -sun.dir.y, -sun.dir.z);
    glUniform3f(g.s.sunColor, sun.color.r, sun.color.g, sun.color.b);
    // Reduced while still a double: a large time cast to float would move the clouds in visible
    // steps.
    glUniform1f(g.s.time, float(std::fmod(lastEffectsTime_, 10000.0)));
    glUniform1i(g.s.clouds, 1);
    // The sky lies at depth 1, the same value the buffer was cleared to, so the usual GL_LESS
    // would reject all of it. The states changed here are put back after the draw for the passes
    // that follow.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderer::transparentPass() {
    if (view_.transparent.empty()) return;
    glUseProgram(gpu_->mesh);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Items are still tested against the opaque depth but write none, so one clear surface does
    // not cut out another.
    glDepthMask(GL_FALSE);
    // Far to near; neighbours with one mesh still share a draw.
    auto& t = view_.transparent;
    for (size_t i = 0; i < t.size();) {
        // Just neighbours are joined. Sorting by mesh, as for the shadows, would break the far to
        // near order that blending needs.
        size_t j = i + 1;
        while (j < t.size() && t[j].mesh == t[i].mesh && t[j].mirrored == t[i].mirrored) ++j;
        drawInstanced(&t[i], uint32_t(j - i));
        i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws the live particles as squares turned to the camera, in up to two calls. They are not
// sorted by distance; depth writes are off, so they do not hide one another.
void GlRenderer::particlePass(const RenderState& rs, const ViewParams& p) {
    const auto& live = rs.particles.live();
    stats_.particles = int(live.size());
    if (live.empty()) return;
    Gpu& g = *gpu_;
    // Taken from the rotation the view is drawn with, shake included, so the sprites stay square
    // to the picture.
    Vec3 up = p.rotation.rotate(Vec3::up()), right = Vec3::cross(up, p.rotation.rotate(Vec3::forward()));
    glUseProgram(g.particle);
    glUniformMatrix4fv(g.p.viewProj, 1, GL_FALSE, view_.viewProj.m);
    glUniform3f(g.p.right, right.x, right.y, right.z);
    glUniform3f(g.p.up, up.x, up.y, up.z);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The front face is whatever the last mesh draw left set, so culling could remove the sprites.
    glDisable(GL_CULL_FACE);
    // Covering sprites first (colour premultiplied by its cover), then glowing ones added.
    for (int additive = 0; additive < 2; ++additive) {
        // The scratch vector of drawInstanced serves here too, this time with eight floats an
        // entry.
        instanceData_.clear();
        for (const Particle& q : live) {
            if (q.additive != bool(additive)) continue;
            // The share of its life a particle has used: at age 1 of 4 its colour is a quarter of
            // the way from start to end.
            float t = std::clamp(q.age / q.life, 0.f, 1.f);
            Color c = Color::lerp(q.start, q.end, t);
            instanceData_.insert(instanceData_.end(),
                                 {q.position.x, q.position.y, q.position.z, q.size, c.r, c.g, c.b, c.a});
        }
        if (instanceData_.empty()) continue;
        // The source factor is ONE both times because the shader has already multiplied by alpha.
        // Covering sprites then dim what is behind them, while additive ones leave it at full
        // strength.
        glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data(),
                     GL_STREAM_DRAW);
        // Four corners for each sprite; 24 floats in the buffer make three sprites.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(instanceData_.size() / kParticleFloats));
        ++stats_.drawCalls;
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Brings the offscreen picture to the window at full size, through the post shader when `post` is
// set. drawWorld skips it when the picture was drawn straight to the window.
void GlRenderer::presentPass(int w, int h, bool post) {
    Gpu& g = *gpu_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Without the post pass the driver's scaled copy is cheaper than a drawn quad.
    if (!post) {
        // This changes the read side alone; the window stays bound for drawing, so the copy goes
        // there.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneFbo);
        glBlitFramebuffer(0, 0, g.sceneW, g.sceneH, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glUseProgram(g.quad);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.sceneColor);
    // The glow reads a small copy of the picture instead of many taps of the whole.
    glGenerateMipmap(GL_TEXTURE_2D);
    // ensureTargets sets a filter that ignores mip levels. The shader's glow reads level 3, an
    // eighth of each side, so 1920 by 1080 becomes 240 by 135, and that needs a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glUniform1i(g.q.post, 1);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Stores the time since the previous mark, so the marks must follow the order of the passes.
// glFinish waits until the GPU is done, without which the time would cover just the issuing of
// commands; that wait is costly, so it happens just while measuring.
void GlRenderer::mark(int pass) {
    if (!measuring_) return;
    glFinish();
    auto now = std::chrono::steady_clock::now();
    stats_.passMs[pass] = std::chrono::duration<float, std::milli>(now - passStart_).count();
    passStart_ = now;
}

// Draws one frame into a window of w by h pixels. A window without area, or a world without a live
// camera, gets a plain clear.
void GlRenderer::drawWorld(Engine& engine, int w, int h) {
    stats_ = {};
    if (measuring_) {
        glFinish();
        passStart_ = std::chrono::steady_clock::now();
    }
    RenderState& rs = engine.render();
    // The level indexes kQuality and the arrays of three in Gpu, so a setting outside 0 to 2 is
    // brought to the nearest end.
    int quality = std::clamp(rs.qualityLevel, 0, 2);
    const QualityLook& look = kQuality[quality];
    // The passes use `mesh` and `m`, so copying the level's build here lets quality change from
    // one frame to the next without compiling.
    gpu_->mesh = gpu_->meshByQuality[quality];
    gpu_->m = gpu_->mByQuality[quality];
    Camera* cam = Camera::current(engine.scene());
    // Cameras among the kept objects are asked just when the scene has no live one, whatever their
    // depth.
    if (!cam) cam = Camera::current(engine.keptObjects());

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    if (!cam || w <= 0 || h <= 0) {
        glClearColor(rs.skyColor.r, rs.skyColor.g, rs.skyColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    // The post pass needs the top level and both components enabled on the camera's object, the
    // layer and the volume.
    bool post = quality == 2 && cam->object().get<PostProcessLayer>() &&
                cam->object().get<PostProcessLayer>()->enabled();
    if (post) {
        auto* vol = cam->object().get<PostProcessVolume>();
        post = vol && vol->enabled();
    }
    stats_.post = post;
    stats_.shadows = look.shadows > 0;
    stats_.resolutionScale = look.resolutionScale;
    // The size is cut to whole pixels, and a tiny window still gets at least one.
    int sw = std::max(1, int(w * stats_.resolutionScale)), sh = std::max(1, int(h * stats_.resolutionScale));
    // At full size without the post pass the picture goes straight to the window.
    bool direct = sw == w && sh == h && !post;
    // When drawing directly, the present target size is passed back, so an existing offscreen
    // picture is not resized for nothing.
    ensureTargets(direct ? gpu_->sceneW : sw, direct ? gpu_->sceneH : sh, look.shadowMapSize);

    // Effects move with game time, once per game frame however often it is drawn.
    const Pose camPose = std::as_const(cam->object()).transform().worldPose();
    double now = engine.clock().time();
    // A negative time means that no frame has been drawn yet, and the first one moves nothing. A
    // clock that was set back gives 0 as well instead of a negative step.
    float dt = lastEffectsTime_ < 0 ? 0.f : float(std::max(0.0, now - lastEffectsTime_));
    // With time at 5.0 on two draws in a row, the second skips this block, so a paused game keeps
    // its shake and particles still.
    if (now != lastEffectsTime_) {
        cam->advanceEffects(camPose.position, dt);
        rs.particles.advance(dt);
        lastEffectsTime_ = now;
    }

    Sun sun = findSun(engine);
    ViewParams params;
    params.eye = camPose.position;
    // Read after advanceEffects, so the shake and the widened view belong to this frame's time.
    params.rotation = camPose.rotation * cam->shakeTurn();
    params.fieldOfView = cam->drawnFieldOfView();
    params.aspect = float(w) / float(h);
    // Near and far must be positive and apart, or the projection would divide by zero. A far clip
    // of 0 ends up 0.01 beyond the near one.
    params.nearClip = std::max(cam->nearClip, 0.01f);
    params.farClip = std::max(cam->farClip, params.nearClip + 0.01f);
    // The height actually drawn, not the window's, so sizes in pixels are those of the scaled
    // picture.
    params.screenHeight = float(sh);
    params.minPixels = look.minPixels;
    params.shadowDistance = look.shadowDistance;
    // The level without shadows has a map size of 0 and passes 1 here.
    params.shadowMapSize = std::max(look.shadowMapSize, 1);
    params.sunDir = sun.dir;
    // resolve may load and upload meshes during this call, changing the bound vertex array and
    // buffer. The passes bind their own afterwards.
    collectView(
        engine, params, [this](const MeshRenderer& mr, int lod) { return resolve(mr, lod); }, view_);
    mark(RenderStats::Collect);
    stats_.culled = view_.culled;

    // Depth test and culling are both off at the end of a frame, whichever way it ended, so they
    // are switched on again each time.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (stats_.shadows) shadowPass();
    mark(RenderStats::Shadow);

    glBindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : gpu_->sceneFbo);
    glViewport(0, 0, sw, sh);
    // Colour needs no clear, because skyPass paints the pixels that the opaque items leave open.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (stats_.shadows) {
        const Vec3& c = view_.shadowCentre;
        glUseProgram(gpu_->mesh);
        // These fade the shadows out towards the edge of their area, so they are set just when
        // there are shadows. The radius is at least 1 because the shader divides by it.
        glUniform3f(gpu_->m.shadowCentre, c.x, c.y, c.z);
        glUniform1f(gpu_->m.shadowRadius, std::max(view_.shadowRadius, 1.f));
    }
    opaquePass(rs, sun, params.eye);
    mark(RenderStats::Opaque);
    skyPass(rs, sun, params);
    mark(RenderStats::Sky);
    transparentPass();
    particlePass(rs, params);
    mark(RenderStats::Transparent);
    // drawInstanced changes the winding from draw to draw; this returns it to GL's default for
    // whatever draws next.
    glFrontFace(GL_CCW);
    // The picture is already in the window, so what remains is to leave depth test, culling and
    // vertex array as presentPass leaves them.
    if (direct) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(0);
    } else {
        presentPass(w, h, post);
    }
    mark(RenderStats::Present);
}

}  // namespace sky
