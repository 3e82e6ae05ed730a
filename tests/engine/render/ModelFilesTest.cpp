#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/GltfModel.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

struct Loaded {
    MeshData mesh;
    std::vector<Color> colors;
};

Loaded load(const std::filesystem::path& p) {
    Loaded l;
    std::string err;
    EXPECT_TRUE(loadGltfModel(p, l.mesh, l.colors, err)) << p << ": " << err;
    return l;
}

// Every generated model reads back with its triangles, each with its material's colour,
// and the vehicles with all their parts' colours, so a model that lost its parts or its
// materials shows here rather than as a grey lump.
TEST(ModelFiles, EveryModelLoadsWithItsMaterials) {
    auto dir = skytest::gameAssets() / "models";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".gltf") continue;
        ++count;
        Loaded l = load(e.path());
        EXPECT_GE(l.mesh.vertices.size(), 36u) << e.path();
        EXPECT_EQ(l.colors.size(), l.mesh.vertices.size()) << e.path();
        std::set<std::tuple<float, float, float>> distinct;
        for (const auto& c : l.colors) distinct.insert({c.r, c.g, c.b});
        std::string name = e.path().stem().string();
        bool vehicle =
            name.ends_with("_body") || name == "jet" || name == "propeller_plane" || name == "helicopter";
        if (vehicle) {
            EXPECT_GE(distinct.size(), 4u) << e.path();
        }
    }
    EXPECT_GT(count, 0);
}

// Models stand where primitives stood, so their extents must keep to what the colliders
// and the cut scene expect.
TEST(ModelFiles, ExtentsMatchWhatTheyReplace) {
    struct Case {
        const char* file;
        Vec3 min, max;
        float tolerance;
    };
    const Case cases[] = {
        // the ramp is exactly the wedge its slope collider lies on
        {"ramp.gltf", {-4, 0, -7}, {4, 3, 7}, 0.02f},
        {"coin.gltf", {-0.5f, -0.07f, -0.5f}, {0.5f, 0.07f, 0.5f}, 0.03f},
        {"ring.gltf", {-1, -1, -0.14f}, {1, 1, 0.14f}, 0.02f},
        {"bike0_wheel.gltf", {-0.31f, -0.1f, -0.31f}, {0.31f, 0.1f, 0.31f}, 0.02f},
        {"heli_pad.gltf", {-10, -0.03f, -10}, {10, 0.15f, 10}, 0.05f},
        {"hangar.gltf", {-14, 0, -11}, {14, 12, 11}, 0.2f},
        {"car_sedan.gltf", {-1.05f, -0.65f, -2.28f}, {1.05f, 0.8f, 2.28f}, 0.1f},
    };
    auto dir = skytest::gameAssets() / "models";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded l = load(dir / c.file);
        EXPECT_NEAR(l.mesh.boundsMin.x, c.min.x, c.tolerance);
        EXPECT_NEAR(l.mesh.boundsMin.y, c.min.y, c.tolerance);
        EXPECT_NEAR(l.mesh.boundsMin.z, c.min.z, c.tolerance);
        EXPECT_NEAR(l.mesh.boundsMax.x, c.max.x, c.tolerance);
        EXPECT_NEAR(l.mesh.boundsMax.y, c.max.y, c.tolerance);
        EXPECT_NEAR(l.mesh.boundsMax.z, c.max.z, c.tolerance);
    }
}

// Aircraft stay inside their solid colliders (x and z), so a wing tip never reaches into
// a ring or a building without the physics knowing.
TEST(ModelFiles, AircraftStayInsideTheirColliders) {
    struct Case {
        const char* file;
        float halfX, halfZ;
    };
    const Case cases[] = {{"jet.gltf", 5.5f, 7.0f}, {"propeller_plane.gltf", 5.0f, 4.5f}};
    auto dir = skytest::gameAssets() / "models";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded l = load(dir / c.file);
        EXPECT_LE(std::max(-l.mesh.boundsMin.x, l.mesh.boundsMax.x), c.halfX + 0.01f);
        EXPECT_LE(std::max(-l.mesh.boundsMin.z, l.mesh.boundsMax.z), c.halfZ + 0.01f);
    }
}

}  // namespace
