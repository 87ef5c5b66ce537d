// The mesh of a fortress: its outline (the ring of points collisions use),
// the lit vertices and triangles drawn, and its bounds.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// The renderer's lit-vertex layout.
struct MeshVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t reserved = 0;
    uint32_t colour = 0;       // 0x00RRGGBB
    uint32_t specular = 0;     // 0xFF000000
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(MeshVertex) == 32, "the renderer's lit vertex is 32 bytes");

struct FortOutlinePoint {
    float x = 0.0f;
    float z = 0.0f;
};

struct MeshNormal {
    float x = 0.0f;
    float y = 1.0f;
    float z = 0.0f;
};

inline constexpr int kFortOutlineMaxPoints = 101;

struct FortMeshData {
    int32_t outlineCount = 0;
    std::vector<FortOutlinePoint> outline;
    std::vector<FortOutlinePoint> outlineWork;   // filled by the collision code
    std::vector<MeshVertex> vertices;            // capacity vertexCount + 256
    int32_t vertexCount = 0;
    std::vector<MeshNormal> normals;
    std::vector<uint16_t> triangles;             // three indices each
    int32_t triangleCount = 0;
    float bounds[4] = {};                        // min x, min z, max x, max z
    // The outline edges a hit test kept (edge i runs from point i to i+1).
    int32_t listedEdges[kFortOutlineMaxPoints] = {};
    int32_t listedEdgeCount = 0;
    int32_t textureSlot = -1;
    // The device handle of the slot's texture (0: untextured).
    uint32_t textureHandle = 0;
};

}  // namespace velmora
