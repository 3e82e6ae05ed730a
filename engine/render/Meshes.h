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
// "sphere", "torus", "plane"); an unknown name gives an empty mesh. Every triangle winds
// counter-clockwise seen from outside (its cross product points out), so back faces can
// be culled. `lod` 1 and 2 give round shapes fewer segments for far objects.
MeshData buildPrimitive(const std::string& mesh, const Vec3& size, float thickness, int lod = 0);
bool isPrimitive(const std::string& mesh);
// Whether the primitive has coarser forms (round ones do; boxes are as coarse as it gets).
bool hasDetailLevels(const std::string& mesh);

}  // namespace sky
