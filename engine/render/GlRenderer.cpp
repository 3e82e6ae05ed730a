#include "engine/render/GlRenderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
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

namespace sky {
namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vLight = uLightVP * w;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Flat shading: the face normal comes with each vertex. Normals are turned toward the
// viewer, so a face reads the same whichever way its triangles wind.
const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uAmbient;
uniform vec3 uEye;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uShadows;
uniform sampler2D uShadowMap;
out vec4 frag;
float shadowAt(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - dot(n, -uSunDir)), 0.0008);
    float lit = 0.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            lit += (p.z - bias > texture(uShadowMap, p.xy + vec2(x, y) * texel * 0.75).r) ? 0.0 : 1.0;
    return lit * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    float d = max(dot(n, -uSunDir), 0.0);
    float s = (uShadows == 1 && d > 0.0) ? shadowAt(n) : 1.0;
    // A little sky light from above keeps faces away from the sun readable.
    float sky = 0.5 + 0.5 * n.y;
    vec3 base = uColor.rgb * vColor.rgb;
    vec3 c = base * (uAmbient * (0.6 + 0.4 * sky) + uSunColor * d * s);
    if (uFog == 1) {
        float dist = length(vWorld - uEye);
        float f = clamp((dist - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    frag = vec4(c, uColor.a * vColor.a);
}
)";

const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * uModel * vec4(aPos, 1.0); }
)";
const char* kDepthFs = R"(#version 330 core
void main() {}
)";

const char* kQuadVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The post pass: a soft glow of bright areas, a gentle contrast and colour lift, a vignette.
const char* kQuadFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
uniform int uPost;
out vec4 frag;
void main() {
    vec3 c = texture(uImage, vUv).rgb;
    if (uPost == 1) {
        vec2 t = 1.0 / vec2(textureSize(uImage, 0));
        vec3 glow = vec3(0.0);
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j) {
                vec3 s = texture(uImage, vUv + vec2(i, j) * t * 2.5).rgb;
                glow += max(s - vec3(0.75), vec3(0.0));
            }
        c += glow / 25.0 * 0.9;
        c = mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, 1.12);
        c = (c - 0.5) * 1.06 + 0.5;
        vec2 q = vUv - 0.5;
        c *= 1.0 - dot(q, q) * 0.45;
    }
    frag = vec4(c, 1.0);
}
)";

struct Item {
    Mat4 model;
    Color color;
    const void* mesh;
};

Mat4 objectMatrix(const Pose& world, const MeshRenderer& mr) {
    return Mat4::translate(world.position) * Mat4::rotate(world.rotation) * Mat4::scale(world.scale) *
           Mat4::translate(mr.offset);
}

}  // namespace

struct GlRenderer::Gpu {
    unsigned mesh = 0, depth = 0, quad = 0, emptyVao = 0;
    unsigned sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;
    unsigned shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
};

GlRenderer::GlRenderer(std::filesystem::path modelDir) : modelDir_(std::move(modelDir)), gpu_(new Gpu) {}

GlRenderer::~GlRenderer() {
    for (auto& [k, m] : primitives_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [k, m] : models_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }
    if (gpu_->sceneFbo) glDeleteFramebuffers(1, &gpu_->sceneFbo);
    if (gpu_->sceneColor) glDeleteTextures(1, &gpu_->sceneColor);
    if (gpu_->sceneDepth) glDeleteRenderbuffers(1, &gpu_->sceneDepth);
    if (gpu_->shadowFbo) glDeleteFramebuffers(1, &gpu_->shadowFbo);
    if (gpu_->shadowTex) glDeleteTextures(1, &gpu_->shadowTex);
    if (gpu_->emptyVao) glDeleteVertexArrays(1, &gpu_->emptyVao);
    for (unsigned p : {gpu_->mesh, gpu_->depth, gpu_->quad})
        if (p) glDeleteProgram(p);
}

bool GlRenderer::init(std::string& error) {
    gpu_->mesh = buildGlProgram(kMeshVs, kMeshFs, error);
    if (!gpu_->mesh) return false;
    gpu_->depth = buildGlProgram(kDepthVs, kDepthFs, error);
    if (!gpu_->depth) return false;
    gpu_->quad = buildGlProgram(kQuadVs, kQuadFs, error);
    if (!gpu_->quad) return false;
    glGenVertexArrays(1, &gpu_->emptyVao);
    return true;
}

GlRenderer::MeshGpu GlRenderer::upload(const MeshData& data, const std::vector<Color>* colors) {
    MeshGpu g;
    std::vector<float> buf;
    buf.reserve(data.vertices.size() * 10);
    for (size_t i = 0; i < data.vertices.size(); ++i) {
        const auto& v = data.vertices[i];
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
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 40, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 40, (void*)12);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 40, (void*)24);
    glBindVertexArray(0);
    g.count = int(data.vertices.size());
    g.center = (data.boundsMin + data.boundsMax) * 0.5f;
    g.radius = (data.boundsMax - data.boundsMin).length() * 0.5f;
    return g;
}

const GlRenderer::MeshGpu* GlRenderer::primitive(const std::string& mesh, const Vec3& size, float thickness) {
    auto key = std::make_tuple(mesh, size.x, size.y, size.z, mesh == "torus" ? thickness : 0.f);
    auto it = primitives_.find(key);
    if (it != primitives_.end()) return it->second.count ? &it->second : nullptr;
    MeshData d = buildPrimitive(mesh, size, thickness);
    if (d.vertices.empty()) {
        log::warning("MeshRenderer: unknown mesh '" + mesh + "'; drawn as nothing");
        primitives_[key] = MeshGpu{};
        return nullptr;
    }
    return &(primitives_[key] = upload(d, nullptr));
}

const GlRenderer::MeshGpu* GlRenderer::model(const std::string& file) {
    auto it = models_.find(file);
    if (it != models_.end()) return it->second.count ? &it->second : nullptr;
    MeshData d;
    std::vector<Color> colors;
    std::string err;
    std::filesystem::path p = modelDir_ / file;
    if (file.find("..") != std::string::npos || !loadGltfModel(p, d, colors, err)) {
        log::warning("MeshRenderer: model '" + file + "' not drawn (" + (err.empty() ? "bad path" : err) +
                     "); its primitive is drawn instead");
        models_[file] = MeshGpu{};
        return nullptr;
    }
    return &(models_[file] = upload(d, &colors));
}

void GlRenderer::ensureTargets(int w, int h, int shadowSize) {
    if (w != gpu_->sceneW || h != gpu_->sceneH || !gpu_->sceneFbo) {
        if (!gpu_->sceneFbo) {
            glGenFramebuffers(1, &gpu_->sceneFbo);
            glGenTextures(1, &gpu_->sceneColor);
            glGenRenderbuffers(1, &gpu_->sceneDepth);
        }
        glBindTexture(GL_TEXTURE_2D, gpu_->sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, gpu_->sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, gpu_->sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu_->sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu_->sceneDepth);
        gpu_->sceneW = w;
        gpu_->sceneH = h;
    }
    if (shadowSize > 0 && shadowSize != gpu_->shadowSize) {
        if (!gpu_->shadowFbo) {
            glGenFramebuffers(1, &gpu_->shadowFbo);
            glGenTextures(1, &gpu_->shadowTex);
        }
        glBindTexture(GL_TEXTURE_2D, gpu_->shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, gpu_->shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gpu_->shadowTex, 0);
        const GLenum none = GL_NONE;  // glDrawBuffers: WebGL2 has no glDrawBuffer
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        gpu_->shadowSize = shadowSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::drawWorld(Engine& engine, int w, int h) {
    stats_ = {};
    const RenderState& rs = engine.render();
    int quality = std::clamp(rs.qualityLevel, 0, 2);
    Camera* cam = Camera::current(engine.scene());
    if (!cam) cam = Camera::current(engine.keptObjects());

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(rs.skyColor.r, rs.skyColor.g, rs.skyColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam || w <= 0 || h <= 0) return;

    bool post = quality == 2 && cam->object().get<PostProcessLayer>() &&
                cam->object().get<PostProcessLayer>()->enabled();
    if (post) {
        auto* vol = cam->object().get<PostProcessVolume>();
        post = vol && vol->enabled();
    }
    stats_.post = post;
    stats_.shadows = quality >= 1;
    stats_.resolutionScale = quality == 0 ? 0.6f : 1.0f;
    int sw = std::max(1, int(w * stats_.resolutionScale)), sh = std::max(1, int(h * stats_.resolutionScale));
    ensureTargets(sw, sh, stats_.shadows ? 2048 : 0);

    // The sun: the first live light, else a default afternoon sun.
    Vec3 sunDir = Vec3{0.4f, -0.8f, 0.45f}.normalized();
    Color sunColor{1, 0.97f, 0.9f, 1};
    float sunI = 1;
    bool found = false;
    auto findSun = [&](Object& o) {
        if (found) return;
        if (auto* l = o.get<Light>(); l && l->enabled() && o.activeInHierarchy()) {
            sunDir = std::as_const(o).transform().forward().normalized();
            sunColor = l->color;
            sunI = l->intensity;
            found = true;
        }
    };
    engine.scene().forEachObject(findSun);
    if (!found) engine.keptObjects().forEachObject(findSun);

    const Pose camPose = std::as_const(cam->object()).transform().worldPose();
    Vec3 eye = camPose.position;
    float farClip = std::max(cam->farClip, cam->nearClip + 0.01f);
    Mat4 view = Mat4::view(eye, camPose.rotation);
    Mat4 proj = Mat4::perspective(std::clamp(cam->fieldOfView, 1.f, 179.f), float(w) / float(h),
                                  std::max(cam->nearClip, 0.01f), farClip);
    Mat4 viewProj = proj * view;
    Vec3 fwd = camPose.rotation.rotate(Vec3::forward());

    // Gather what is visible: in front of the camera, within the far clip.
    std::vector<Item> items;
    auto gather = [&](Object& o) {
        auto* mr = o.get<MeshRenderer>();
        if (!mr || !mr->enabled() || !o.activeInHierarchy()) return;
        const MeshGpu* g = nullptr;
        if (!mr->model.empty()) g = model(mr->model);
        if (!g) g = primitive(mr->mesh, mr->size, mr->thickness);
        if (!g) return;
        const Pose world = std::as_const(o).transform().worldPose();
        Mat4 m = objectMatrix(world, *mr);
        Vec3 c = m.point(g->center);
        const Vec3& sc = world.scale;
        float r = g->radius * std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
        Vec3 d = c - eye;
        float along = Vec3::dot(d, fwd);
        if (along < -r || d.length() - r > farClip) return;
        items.push_back({m, mr->color, g});
    };
    engine.scene().forEachObject(gather);
    engine.keptObjects().forEachObject(gather);

    // Shadows from the sun over the area around the camera.
    Mat4 lightVP;
    if (stats_.shadows) {
        float extent = 120;
        Vec3 centre = eye + fwd * (extent * 0.6f);
        Quat lr = Quat::lookRotation(sunDir, std::fabs(sunDir.y) > 0.95f ? Vec3{0, 0, 1} : Vec3::up());
        Mat4 lv = Mat4::view(centre - sunDir * 400.f, lr);
        lightVP = Mat4::ortho(-extent, extent, -extent, extent, 1, 900) * lv;
        glBindFramebuffer(GL_FRAMEBUFFER, gpu_->shadowFbo);
        glViewport(0, 0, gpu_->shadowSize, gpu_->shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(gpu_->depth);
        glUniformMatrix4fv(glGetUniformLocation(gpu_->depth, "uLightVP"), 1, GL_FALSE, lightVP.m);
        int locM = glGetUniformLocation(gpu_->depth, "uModel");
        for (auto& it : items) {
            auto* g = static_cast<const MeshGpu*>(it.mesh);
            if (it.color.a < 0.5f) continue;
            glUniformMatrix4fv(locM, 1, GL_FALSE, it.model.m);
            glBindVertexArray(g->vao);
            glDrawArrays(GL_TRIANGLES, 0, g->count);
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, gpu_->sceneFbo);
    glViewport(0, 0, sw, sh);
    glClearColor(rs.skyColor.r, rs.skyColor.g, rs.skyColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    unsigned p = gpu_->mesh;
    glUseProgram(p);
    glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(glGetUniformLocation(p, "uLightVP"), 1, GL_FALSE, lightVP.m);
    glUniform3f(glGetUniformLocation(p, "uSunDir"), sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(glGetUniformLocation(p, "uSunColor"), sunColor.r * sunI, sunColor.g * sunI,
                sunColor.b * sunI);
    glUniform1f(glGetUniformLocation(p, "uAmbient"), rs.ambient);
    glUniform3f(glGetUniformLocation(p, "uEye"), eye.x, eye.y, eye.z);
    glUniform1i(glGetUniformLocation(p, "uFog"), rs.fogEnabled ? 1 : 0);
    glUniform3f(glGetUniformLocation(p, "uFogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    glUniform1f(glGetUniformLocation(p, "uFogStart"), rs.fogStart);
    glUniform1f(glGetUniformLocation(p, "uFogEnd"), rs.fogEnd);
    glUniform1i(glGetUniformLocation(p, "uShadows"), stats_.shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, stats_.shadows ? gpu_->shadowTex : 0);
    glUniform1i(glGetUniformLocation(p, "uShadowMap"), 0);
    int locModel = glGetUniformLocation(p, "uModel"), locColor = glGetUniformLocation(p, "uColor");
    // Opaque first, then see-through pieces with blending and no depth writes.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        for (auto& it : items) {
            if ((it.color.a < 0.999f) != (pass == 1)) continue;
            auto* g = static_cast<const MeshGpu*>(it.mesh);
            glUniformMatrix4fv(locModel, 1, GL_FALSE, it.model.m);
            glUniform4f(locColor, it.color.r, it.color.g, it.color.b, it.color.a);
            glBindVertexArray(g->vao);
            glDrawArrays(GL_TRIANGLES, 0, g->count);
            ++stats_.drawCalls;
            stats_.triangles += g->count / 3;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // Onto the window, through the post pass at the highest quality.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(gpu_->quad);
    glBindTexture(GL_TEXTURE_2D, gpu_->sceneColor);
    glUniform1i(glGetUniformLocation(gpu_->quad, "uImage"), 0);
    glUniform1i(glGetUniformLocation(gpu_->quad, "uPost"), post ? 1 : 0);
    glBindVertexArray(gpu_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace sky
