/*
 * Turns a glTF file into one list of triangles in model space with a colour per vertex.
 * loadGltfModel lets tinygltf parse the file, then has a Walker descend the node tree from the
 * scene's roots. On the way down each node's matrix is multiplied onto its parent's, and mesh()
 * reads corners through readVec, transforms them and appends them. The vertex and colour lists
 * grow in step, so index i means the same corner in both. The bounds are taken last, from the
 * finished vertices.
 */
#include "engine/render/GltfModel.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <algorithm>

#include "engine/render/Mat4.h"

namespace sky {
namespace {

// Images are ignored: accept them without decoding.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // tinygltf takes false as a failed image and would reject the whole model, so report success.
    return true;
}

// A full matrix on the node takes precedence over separate translation, rotation and scale. Parts
// that are absent stay identity.
Mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // glTF stores matrices column by column, as Mat4 does, so the values copy straight across.
        for (int i = 0; i < 16; ++i) m.m[i] = float(n.matrix[i]);
        return m;
    }
    Mat4 t, r, s;
    if (n.translation.size() == 3)
        t = Mat4::translate({float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
    if (n.rotation.size() == 4) {
        Quat q;
        q.x = float(n.rotation[0]);
        q.y = float(n.rotation[1]);
        q.z = float(n.rotation[2]);
        q.w = float(n.rotation[3]);
        r = Mat4::rotate(q);
    }
    if (n.scale.size() == 3) s = Mat4::scale({float(n.scale[0]), float(n.scale[1]), float(n.scale[2])});
    // Scale acts first and translation last: with scale 2 and translation x = 5, a point at x = 1
    // goes to 2, then to 7.
    return t * r * s;
}

// Reads accessor element i as up to 3 floats.
bool readVec(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, float out[3], int comps) {
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) return false;
    const auto& view = m.bufferViews[a.bufferView];
    if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size()) return false;
    const auto& buf = m.buffers[view.buffer].data;
    int csize = tinygltf::GetComponentSizeInBytes(a.componentType);
    int ncomp = tinygltf::GetNumComponentsInType(a.type);
    if (csize <= 0 || ncomp <= 0) return false;
    // A stride of 0 means tightly packed elements, so the element's own size is used: three floats
    // give 12 bytes, and element 2 starts 24 bytes in.
    size_t stride = view.byteStride ? view.byteStride : size_t(csize * ncomp);
    size_t off = view.byteOffset + a.byteOffset + i * stride;
    // Checks only the components that will be read, so the last element may end exactly at the end
    // of the buffer.
    if (off + size_t(csize * std::min(ncomp, comps)) > buf.size()) return false;
    for (int c = 0; c < comps; ++c) {
        if (c >= ncomp) {
            // Components the accessor doesn't have read as 0, so a two-component element still
            // fills three floats.
            out[c] = 0;
            continue;
        }
        const unsigned char* p = buf.data() + off + c * csize;
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied bytewise because the offset in the file need not be aligned for a float.
                std::memcpy(&f, p, 4);
                out[c] = f;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                out[c] = float(u);
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t u;
                std::memcpy(&u, p, 2);
                out[c] = float(u);
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[c] = float(*p);
                break;
            default:
                // Signed integer types end up here and count as unreadable.
                return false;
        }
    }
    return true;
}

// Appends to the caller's lists through references, so it must not outlive them or the model.
struct Walker {
    const tinygltf::Model& m;
    MeshData& out;
    std::vector<Color>& colors;
    int depth = 0;

    void node(int index, const Mat4& parent) {
        // Children come from the file and could form a cycle; the depth limit ends the recursion.
        // Roots run at depth 0, so levels 0 to 64 are visited.
        if (index < 0 || size_t(index) >= m.nodes.size() || depth > 64) return;
        const auto& n = m.nodes[index];
        Mat4 world = parent * nodeMatrix(n);
        if (n.mesh >= 0 && size_t(n.mesh) < m.meshes.size()) mesh(m.meshes[n.mesh], world);
        ++depth;
        for (int c : n.children) node(c, world);
        --depth;
    }

    void mesh(const tinygltf::Mesh& mesh, const Mat4& world) {
        for (const auto& prim : mesh.primitives) {
            // Points, lines, strips and fans are skipped, since the loop below takes the indices
            // three at a time. A mode of -1 means unset and is treated as triangles.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end() || pos->second < 0 || size_t(pos->second) >= m.accessors.size())
                continue;
            const auto& pa = m.accessors[pos->second];
            // White stands when the primitive has no valid material.
            Color col{1, 1, 1, 1};
            if (prim.material >= 0 && size_t(prim.material) < m.materials.size()) {
                const auto& f = m.materials[prim.material].pbrMetallicRoughness.baseColorFactor;
                if (f.size() == 4) col = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
            }
            std::vector<size_t> idx;
            if (prim.indices >= 0 && size_t(prim.indices) < m.accessors.size()) {
                const auto& ia = m.accessors[prim.indices];
                for (size_t i = 0; i < ia.count; ++i) {
                    float v[3];
                    if (!readVec(m, ia, i, v, 1)) return;
                    idx.push_back(size_t(v[0]));
                }
            } else {
                // Without an index accessor the positions are used in file order.
                for (size_t i = 0; i < pa.count; ++i) idx.push_back(i);
            }
            // A trailing incomplete triangle is dropped: 7 indices give two triangles and the last
            // index is ignored.
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                Vec3 p[3];
                bool ok = true;
                for (int k = 0; k < 3; ++k) {
                    float v[3];
                    // The index is checked against the accessor's count first, as readVec only
                    // knows the end of the buffer.
                    if (idx[t + k] >= pa.count || !readVec(m, pa, idx[t + k], v, 3)) {
                        ok = false;
                        break;
                    }
                    // Transforming before the normal is computed means the normal needs no matrix
                    // of its own, even under uneven scale.
                    p[k] = world.point({v[0], v[1], v[2]});
                }
                if (!ok) continue;
                Vec3 nrm = Vec3::cross(p[1] - p[0], p[2] - p[0]);
                // Triangles with practically no area have no usable direction to normalize, so
                // they are left out.
                if (nrm.length() < 1e-12f) continue;
                nrm = nrm.normalized();
                for (int k = 0; k < 3; ++k) {
                    // Corners are never shared between triangles; each carries its face's normal,
                    // which gives the flat look.
                    out.vertices.push_back({p[k], nrm});
                    colors.push_back(col);
                }
            }
        }
    }
};

}  // namespace

bool loadGltfModel(const std::filesystem::path& file, MeshData& out, std::vector<Color>& colors,
                   std::string& error) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    tinygltf::Model model;
    std::string warn;
    std::string ext = file.extension().string();
    // Lower-cased so that ".GLB" is also read as binary.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    bool ok = ext == ".glb" ? loader.LoadBinaryFromFile(&model, &error, &warn, file.string())
                            : loader.LoadASCIIFromFile(&model, &error, &warn, file.string());
    if (!ok) {
        if (error.empty()) error = "not a glTF file";
        return false;
    }
    // Cleared only after a successful parse, so a file that fails to parse leaves the caller's
    // mesh and colours as they were.
    out = {};
    colors.clear();
    Walker w{model, out, colors};
    // A negative defaultScene means the file names none; the first scene is used then.
    int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (size_t(sceneIndex) < model.scenes.size()) {
        for (int n : model.scenes[sceneIndex].nodes) w.node(n, Mat4{});
    } else {
        for (size_t i = 0; i < model.nodes.size(); ++i) w.node(int(i), Mat4{});
    }
    if (out.vertices.empty()) {
        error = "no triangles in the model";
        return false;
    }
    // Starts from a real vertex, which the check above guarantees, so the box doesn't stretch to
    // the origin for a model lying away from it.
    out.boundsMin = out.boundsMax = out.vertices[0].position;
    for (auto& v : out.vertices) {
        out.boundsMin = {std::min(out.boundsMin.x, v.position.x), std::min(out.boundsMin.y, v.position.y),
                         std::min(out.boundsMin.z, v.position.z)};
        out.boundsMax = {std::max(out.boundsMax.x, v.position.x), std::max(out.boundsMax.y, v.position.y),
                         std::max(out.boundsMax.z, v.position.z)};
    }
    return true;
}

}  // namespace sky
