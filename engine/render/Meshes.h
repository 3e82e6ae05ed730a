#pragma once
// The primitives every MeshRenderer draws, built on the CPU as flat-shaded triangles
// (three vertices each, the face normal on every vertex) in unit form: the renderer
// scales them by the renderer's size.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace sky {

struct MeshVertex {
    Vec3 position, normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;  // a triangle list
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
};

// A primitive sized as its MeshRenderer says ("box", "wedge", "cylinder", "cone",
// "sphere", "torus", "plane"); an unknown name gives an empty mesh.
MeshData buildPrimitive(const std::string& mesh, const Vec3& size, float thickness);
bool isPrimitive(const std::string& mesh);

}  // namespace sky
