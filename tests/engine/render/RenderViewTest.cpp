// What a frame draws, worked out without GL: culling, order, groups, shadow casters,
// level of detail; and the pieces the passes lean on (primitive winding, the effects'
// sprites, the camera's widening and shake, the ground's noise).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Particles.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderView.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// Meshes as the GL run would give them, without GL: one entry per shape, size and level.
struct FakeMeshes {
    std::map<std::tuple<std::string, float, float, float, int>, MeshData> store;
    MeshInfo operator()(const MeshRenderer& mr, int lod) {
        if (lod > 0 && !hasDetailLevels(mr.mesh)) return {};
        auto key = std::make_tuple(mr.mesh, mr.size.x, mr.size.y, mr.size.z, lod);
        auto it = store.find(key);
        if (it == store.end())
            it = store.emplace(key, buildPrimitive(mr.mesh, mr.size, mr.thickness, lod)).first;
        if (it->second.vertices.empty()) return {};
        return {&it->second, it->second.boundsMin, it->second.boundsMax};
    }
};

class RenderViewTest : public skytest::EngineFixture {
  protected:
    Object& box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}, Color c = {0.8f, 0.8f, 0.8f, 1},
                Object* parent = nullptr, const std::string& shape = "box") {
        Object& o = make(name, parent);
        o.transform().localPosition = at;
        auto& mr = o.add<MeshRenderer>();
        mr.mesh = shape;
        mr.size = size;
        mr.color = c;
        return o;
    }
    // Camera at the origin looking along +z.
    RenderView collect(ViewParams p = {}) {
        RenderView v;
        collectView(
            engine(), p, [this](const MeshRenderer& mr, int lod) { return meshes_(mr, lod); }, v);
        return v;
    }
    FakeMeshes meshes_;
};

TEST_F(RenderViewTest, OnlyWhatTheFrustumHoldsIsDrawnOpaqueNearToFarAndSeeThroughFarToNear) {
    box("ahead20", {0, 0, 20});
    box("ahead5", {0, 0, 5});
    box("behind", {0, 0, -10});
    box("farLeft", {-40, 0, 10});  // outside a 60 degree view
    box("aboveView", {0, 60, 20});
    box("beyondFar", {0, 0, 1200});
    box("glassNear", {0, 0, 8}, {1, 1, 1}, {1, 1, 1, 0.5f});
    box("glassFar", {1, 0, 30}, {1, 1, 1}, {1, 1, 1, 0.5f});
    Object& hidden = box("hiddenParent", {0, 0, 12});
    box("childOfHidden", {0, 0, 1}, {1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}, &hidden);
    hidden.setActive(false);
    // A wide flat sheet goes after what stands on it, though its centre is nearer.
    box("ground", {0, -1, 3}, {400, 0.04f, 400});

    RenderView v = collect();
    std::vector<float> opaque;
    for (auto& i : v.opaque) opaque.push_back(std::round(i.distance));
    // All boxes share one mesh: one group near to far, then the sheet's group.
    ASSERT_EQ(v.groups.size(), 2u);
    EXPECT_EQ(opaque, (std::vector<float>{5, 20, 3}));
    ASSERT_EQ(v.transparent.size(), 2u);
    EXPECT_GT(v.transparent[0].distance, v.transparent[1].distance);
    EXPECT_EQ(v.considered, 9);  // the hidden pair is not even looked at
    EXPECT_EQ(v.culled, 4);
}

TEST_F(RenderViewTest, GroupsCollectEachMeshOnceInTheOrderOfTheirNearestItem) {
    // Distances that keep each kind at one level of detail.
    box("coinFar", {0, 0, 12}, {1, 0.1f, 1}, {1, 1, 0, 1}, nullptr, "cylinder");
    box("tree", {2, 0, 30}, {1, 3, 1}, {0, 1, 0, 1}, nullptr, "cone");
    box("coinNear", {0, 0, 10}, {1, 0.1f, 1}, {1, 1, 0, 1}, nullptr, "cylinder");
    box("tree2", {-2, 0, 36}, {1, 3, 1}, {0, 1, 0, 1}, nullptr, "cone");
    RenderView v = collect();
    ASSERT_EQ(v.groups.size(), 2u);
    EXPECT_EQ(v.groups[0].count, 2u);  // the coins: the nearest item is a coin
    EXPECT_NEAR(v.opaque[0].distance, 10, 0.1);
    EXPECT_NEAR(v.opaque[1].distance, 12, 0.1);
    EXPECT_EQ(v.groups[1].count, 2u);
    EXPECT_EQ(v.opaque[2].mesh, v.opaque[3].mesh);
}

TEST_F(RenderViewTest, CastersOutsideTheViewStillShadowItAndSheetsCastNothing) {
    ViewParams p;
    p.shadowDistance = 60;
    p.shadowMapSize = 1024;
    p.sunDir = Vec3{0, -1, 1}.normalized();  // light travels down and along +z
    // Behind the camera, but its shadow falls ahead into the view.
    box("tallBehind", {0, 5, -12}, {2, 10, 2});
    box("farAway", {0, 0, -400});
    box("ground", {0, 0, 0}, {400, 0.04f, 400});
    RenderView v = collect(p);
    ASSERT_EQ(v.casters.size(), 1u);
    EXPECT_NEAR(v.casters[0].centre.z, -12, 1e-3);
    EXPECT_GT(v.shadowTexelWorld, 0);
    EXPECT_TRUE(v.opaque.size() == 1 && v.opaque[0].flat);
    // The fitted box holds the near part of the view: a point 30 m ahead lands inside.
    Vec3 ahead = v.lightViewProj.point({0, 0, 30});
    EXPECT_LT(std::fabs(ahead.x), 1);
    EXPECT_LT(std::fabs(ahead.y), 1);
    EXPECT_LT(std::fabs(ahead.z), 1);
}

TEST_F(RenderViewTest, FarRoundThingsGetCoarserMeshesAndTinyOnesAreLeftOut) {
    struct Case {
        float distance;
        int lod;
        bool drawn;
    };
    const std::vector<Case> cases = {{5, 0, true}, {40, 1, true}, {150, 2, true}, {900, 2, false}};
    for (const auto& c : cases) {
        engine().resetScene();
        box("ball", {0, 0, c.distance}, {1, 1, 1}, {1, 0, 0, 1}, nullptr, "sphere");
        RenderView v = collect();
        ASSERT_EQ(v.opaque.size(), c.drawn ? 1u : 0u) << c.distance;
        if (c.drawn) {
            EXPECT_EQ(v.opaque[0].lod, c.lod) << c.distance;
        }
    }
}

TEST(RenderViewSurface, AutoTakesWideFlatGreenForGrassAndDarkGreyForAsphalt) {
    struct Case {
        const char* what;
        std::string surface;
        std::string mesh;
        Vec3 size;
        Color color;
        Surface expected;
    };
    const std::vector<Case> cases = {
        {"ground plane", "auto", "plane", {6000, 1, 6000}, {0.36f, 0.58f, 0.3f, 1}, Surface::Grass},
        {"road box", "auto", "box", {12, 0.04f, 80}, {0.22f, 0.22f, 0.24f, 1}, Surface::Asphalt},
        {"green car is not grass", "auto", "box", {2, 0.8f, 4.4f}, {0.2f, 0.8f, 0.2f, 1}, Surface::Plain},
        {"narrow line is not asphalt",
         "auto",
         "box",
         {0.25f, 0.01f, 50},
         {0.2f, 0.2f, 0.2f, 1},
         Surface::Plain},
        {"light grey apron", "auto", "box", {140, 0.04f, 140}, {0.5f, 0.5f, 0.52f, 1}, Surface::Plain},
        {"said outright", "asphalt", "box", {1, 1, 1}, {1, 0, 0, 1}, Surface::Asphalt},
        {"plain overrides the guess",
         "plain",
         "plane",
         {6000, 1, 6000},
         {0.36f, 0.58f, 0.3f, 1},
         Surface::Plain},
    };
    for (const auto& c : cases) {
        MeshRenderer mr;
        mr.surface = c.surface;
        mr.mesh = c.mesh;
        mr.size = c.size;
        mr.color = c.color;
        MeshData d = buildPrimitive(c.mesh, c.size, 0.1f);
        EXPECT_EQ(surfaceOf(mr, {&d, d.boundsMin, d.boundsMax}), c.expected) << c.what;
    }
}

// Back faces are culled, so every triangle must face out of its shape.
TEST(RenderViewMeshes, EveryPrimitiveTriangleFacesOutOfItsShapeAtEveryDetailLevel) {
    for (std::string mesh : {"box", "wedge", "cylinder", "cone", "sphere", "torus", "plane"})
        for (int lod = 0; lod <= 2; ++lod) {
            MeshData d = buildPrimitive(mesh, {2, 1.5f, 3}, 0.2f, lod);
            ASSERT_FALSE(d.vertices.empty()) << mesh;
            // A point inside: the mean of the corners (the bounds' centre lies on a wedge's slope).
            Vec3 centre{0, 0, 0};
            for (const auto& v : d.vertices) centre += v.position / float(d.vertices.size());
            int inward = 0;
            for (size_t i = 0; i + 2 < d.vertices.size(); i += 3) {
                Vec3 a = d.vertices[i].position, b = d.vertices[i + 1].position,
                     c = d.vertices[i + 2].position;
                Vec3 n = Vec3::cross(b - a, c - a);
                Vec3 mid = (a + b + c) / 3.f;
                Vec3 out = mid - centre;
                if (mesh == "torus") {  // out of the tube, whose core circles the centre
                    Vec3 ring{mid.x, mid.y, 0};
                    float len = ring.length();
                    Vec3 core = len > 0 ? ring * ((d.boundsMax.x - d.boundsMin.x) * 0.5f * 0.8f / len) : ring;
                    out = mid - core;
                }
                if (mesh == "plane") out = {0, 1, 0};
                if (Vec3::dot(n, out) <= 0) ++inward;
            }
            EXPECT_EQ(inward, 0) << mesh << " lod " << lod;
        }
}

TEST(RenderViewParticles, EffectsLiveTheirLifeAndAFullPoolKeepsItsSize) {
    Particles p;
    p.emit(ParticleEffect::Sparks, {0, 1, 0});
    size_t sparks = p.live().size();
    EXPECT_GT(sparks, 5u);
    for (const auto& q : p.live()) EXPECT_TRUE(q.additive);
    p.advance(0.1f);
    EXPECT_EQ(p.live().size(), sparks);
    EXPECT_LT(p.live()[0].position.y, 1 + 3);  // they fall
    for (int i = 0; i < 40; ++i) p.advance(0.1f);
    EXPECT_TRUE(p.live().empty());
    for (int i = 0; i < 500; ++i) p.emit(ParticleEffect::RingBurst, {0, 0, 0});
    EXPECT_EQ(p.live().size(), Particles::kCapacity);
    p.emit(ParticleEffect::Dust, {0, 0, 0}, {0, 0, 0}, 0);  // nothing at no size
    p.emit(ParticleEffect(200), {0, 0, 0});                 // nor for an unknown effect
    EXPECT_EQ(p.live().size(), Particles::kCapacity);
}

TEST_F(RenderViewTest, TheViewWidensWithSpeedIgnoresCutsAndAShakeDiesOut) {
    Camera& cam = make("Cam").add<Camera>();
    EXPECT_FLOAT_EQ(cam.drawnFieldOfView(), 60);
    for (int i = 0; i <= 120; ++i) cam.advanceEffects({0, 0, float(i) * 2.0f}, 1.f / 60);  // 120 m/s
    EXPECT_NEAR(cam.drawnFieldOfView(), 60 + cam.speedWidening, 0.3);
    float before = cam.drawnFieldOfView();
    cam.advanceEffects({0, 0, 5000}, 1.f / 60);  // a cut to elsewhere
    EXPECT_NEAR(cam.drawnFieldOfView(), before, 0.01);

    EXPECT_FLOAT_EQ(cam.shakeTurn().w, 1);
    cam.shake(3, 0.5f);
    cam.advanceEffects({0, 0, 5000}, 0.05f);
    EXPECT_LT(cam.shakeTurn().w, 1);
    cam.shake(0.5f, 2);  // weaker than the one running: ignored
    EXPECT_LT(cam.shakeLeft(), 0.5f);
    for (int i = 0; i < 20; ++i) cam.advanceEffects({0, 0, 5000}, 0.05f);
    EXPECT_FLOAT_EQ(cam.shakeTurn().w, 1);
}

TEST(RenderViewTextures, GroundNoiseTilesWithoutASeamAndStaysInRange) {
    const int size = 64;
    auto n = tilingNoise(size, 8, 3, 7);
    ASSERT_EQ(n.size(), size_t(size * size));
    float worstStep = 0, seam = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = n[y * size + x];
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 1);
            if (x > 0) worstStep = std::max(worstStep, std::fabs(v - n[y * size + x - 1]));
        }
    for (int y = 0; y < size; ++y) seam = std::max(seam, std::fabs(n[y * size] - n[y * size + size - 1]));
    // Across the wrap the noise steps no more than between any two neighbours inside.
    EXPECT_LE(seam, worstStep * 1.01f);
    EXPECT_EQ(tilingNoise(size, 8, 3, 7), n);
    auto img = groundDetailImage(32);
    EXPECT_EQ(img.size(), size_t(32 * 32 * 4));
}

}  // namespace
