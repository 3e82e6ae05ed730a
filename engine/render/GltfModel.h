#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Meshes.h"

namespace sky {

// Reads a glTF 2.0 file (.gltf or .glb) into flat-shaded triangles with the node
// transforms applied and one colour per vertex from each material's base colour.
// Textures are not read: the look stays flat. False with `error` set on a bad file.
bool loadGltfModel(const std::filesystem::path& file, MeshData& out, std::vector<Color>& colors,
                   std::string& error);

}  // namespace sky
