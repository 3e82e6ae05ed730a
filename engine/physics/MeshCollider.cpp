/*
 * Builds Bullet's triangle mesh shape from the collider's vertex and index lists. buildShape
 * scales the vertices, leaves out triangles it cannot use and moves the rest into an
 * OwnedMeshShape, which carries the arrays that Bullet reads through raw pointers. When no
 * triangle is left it logs an error and returns nullptr.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(MeshCollider) {
    describeColliderFields(c);
    c.field("vertices", &MeshCollider::vertices).field("indices", &MeshCollider::indices);
}

namespace {

// Bullet's mesh shape only points at its triangles; this keeps them alive with it.
struct MeshStore {
    std::vector<btScalar> coords;
    std::vector<int> tris;
    btTriangleIndexVertexArray array;

    MeshStore(std::vector<btScalar> c, std::vector<int> t) : coords(std::move(c)), tris(std::move(t)) {}
    // Must run once, after both vectors hold their final data: Bullet keeps the pointers taken
    // here, so resizing coords or tris later could leave it reading freed memory, and a second
    // call would add the same mesh again.
    btTriangleIndexVertexArray* ready() {
        btIndexedMesh m;
        m.m_numTriangles = int(tris.size() / 3);
        m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(tris.data());
        m.m_triangleIndexStride = 3 * sizeof(int);
        m.m_numVertices = int(coords.size() / 3);
        m.m_vertexBase = reinterpret_cast<const unsigned char*>(coords.data());
        m.m_vertexStride = 3 * sizeof(btScalar);
        array.addIndexedMesh(m, PHY_INTEGER);
        return &array;
    }
};

// The store is a base so it is built before the Bullet shape that reads it.
class OwnedMeshShape : private MeshStore, public btBvhTriangleMeshShape {
  public:
    OwnedMeshShape(std::vector<btScalar> coords, std::vector<int> tris)
        : MeshStore(std::move(coords), std::move(tris)), btBvhTriangleMeshShape(ready(), true) {}
};

}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const Vec3& scale) const {
    std::vector<btScalar> coords;
    std::vector<int> tris;
    coords.reserve(vertices.size() * 3);
    for (const Vec3& v : vertices) {
        coords.push_back(v.x * scale.x);
        coords.push_back(v.y * scale.y);
        coords.push_back(v.z * scale.z);
    }
    size_t skipped = 0, broken = 0;
    // The bound stops before a partial triangle: with 8 indices, triangles start at 0 and 3, and
    // the last two count as stray.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // ok means the indices are in range, numbers that the corners are finite. A bad index
        // skips the coordinate lookup, which would otherwise read outside coords.
        bool ok = true, numbers = true;
        for (size_t k = 0; k < 3; ++k) {
            if (indices[i + k] < 0 || size_t(indices[i + k]) >= vertices.size()) {
                ok = false;
                continue;
            }
            for (size_t d = 0; d < 3; ++d)
                numbers = numbers && std::isfinite(coords[size_t(indices[i + k]) * 3 + d]);
        }
        if (!ok || !numbers) {
            // A triangle with both faults counts once, as skipped.
            ++(ok ? broken : skipped);
            continue;
        }
        // Indices go in unchanged, because coords keeps every vertex, even those that no kept
        // triangle uses.
        for (size_t k = 0; k < 3; ++k) tris.push_back(indices[i + k]);
    }
    if (skipped || indices.size() % 3)
        log::warning("MeshCollider on '" + object().path() + "': " + std::to_string(skipped) +
                     " triangle(s) with indices outside the " + std::to_string(vertices.size()) +
                     " vertices and " + std::to_string(indices.size() % 3) + " stray index(es) left out");
    if (broken)
        log::warning("MeshCollider on '" + object().path() + "': " + std::to_string(broken) +
                     " triangle(s) with corners that are not numbers left out");
    if (tris.empty()) {
        log::error("MeshCollider on '" + object().path() +
                   "' has no usable triangles; it collides with nothing");
        return nullptr;
    }
    return std::make_unique<OwnedMeshShape>(std::move(coords), std::move(tris));
}

}  // namespace sky
