// The dark, half-transparent shadow every drawn fortress casts on the ground
// below it: a fan of eight triangles from the fortress centre to eight points
// of its outline at 45-degree steps. The execute buffer is built with the
// fortress mesh; every frame the nine vertices are turned with the heading,
// placed over the ground under them and the buffer is run.
//
// The shadows share one material, one world matrix handle and the height
// rule (set by the first shadow built, kept for the program's lifetime).
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"
#include "render/math/matrix4.h"
#include "scene/shadow/shadow_geometry.h"

namespace velmora {

class DrawingInputs;
struct Fort;
class HostD3DDevice;
class HostDirect3D;
class HostExecuteBuffer;
class HostMaterial;
class HostViewport;

// Vertices, then instructions; the blended shadow's states take more room.
inline constexpr uint32_t kGroundQuadVertexCount = 9;
inline constexpr uint32_t kGroundQuadVertexBytes = 9 * 32;
inline constexpr uint32_t kGroundQuadBlendedBytes = 488;
inline constexpr uint32_t kGroundQuadStippledBytes = 472;
// Black at alpha 0x60 blended; on the stippled path the material's black at
// alpha 0.5 (an opaque white vertex would draw a white shadow on an RGB
// device), a 50 % screen door.
inline constexpr uint32_t kGroundQuadBlendedColour = 0x60000000u;
inline constexpr uint32_t kGroundQuadStippledColour = 0x80000000u;

// What all shadows share. Global because every fortress's shadow reads it
// and the last one to go releases it; tests may reset it while no shadow
// exists.
struct GroundQuadShared {
    int32_t instanceCount = 0;
    // The driver is a hardware driver; and its triangles can blend Gouraud
    // alpha. Both set by every construction; both set: drawn blended.
    int32_t blended = 0;
    int32_t blendCapable = 0;
    bool heightRuleSet = false;
    ShadowHeightRule rule;
    HostMaterial* material = nullptr;
    D3dMaterialHandle materialHandle = 0;
    HostD3DDevice* matrixDevice = nullptr;  // the device the matrix lives on
    D3dMatrixHandle matrix = 0;
};
extern GroundQuadShared TheGroundQuadShared;

class GroundQuad {
public:
    // Remembers the owner, no buffer yet; reads whether the device blends.
    GroundQuad(Fort* owner, int32_t hardware, HostD3DDevice* device);
    ~GroundQuad();
    GroundQuad(const GroundQuad&) = delete;
    GroundQuad& operator=(const GroundQuad&) = delete;

    // After a mesh rebuild: the height rule when not yet set, then Build.
    int32_t SetHeightAndScale(HostD3DDevice* device, HostDirect3D* direct3D);
    // A new execute buffer with the vertices and instructions; 1, or 0 when
    // a device call fails (the shadow then has no buffer).
    int32_t Build(HostD3DDevice* device, HostDirect3D* direct3D);
    // 0 without a buffer; 1 when hidden or executed; 0 when executing failed.
    // The shared world handle is loaded with the view matrix: the device's
    // VIEW transform reads identity, and the vertices are world positions.
    int32_t Draw(HostD3DDevice* device, HostViewport* viewport, const Matrix4& viewMatrix, const float eye[3]);
    // Places the nine vertices for this frame; 0 when the shadow is hidden by
    // the fog or the buffer cannot be locked.
    int32_t Fill(HostExecuteBuffer* target, const float eye[3], uint32_t vertexStart);
    // With exactly one shadow left, deletes the shared matrix on the device.
    static int32_t DeleteSharedMatrix(HostD3DDevice* device);
    // The highest surface of the world objects (ledges aside) in the world
    // cell under (x, z); 0 where there is none.
    static float GroundHeightAt(float x, float z);

    bool Stippled() const;
    HostExecuteBuffer* Buffer() const { return buffer_; }
    const Fort* Owner() const { return owner_; }
    const float* Point(int i) const { return points_[i]; }

private:
    int32_t BuildVertices(uint8_t* bytes, HostD3DDevice* device);
    void BuildOutline();
    int32_t ClipToOutline(float point[3]) const;
    // Writes the instructions after the vertices; their length, or 0.
    uint32_t BuildInstructions(uint8_t* bytes, uint32_t size, HostD3DDevice* device, HostDirect3D* direct3D);
    static int32_t CreateSharedMaterial(HostDirect3D* direct3D, HostD3DDevice* device);
    void ReleaseBuffer();

    Fort* owner_;
    HostExecuteBuffer* buffer_ = nullptr;
    float points_[9][3] = {};
};

// The fortress code's calls, on the running game's device: a new shadow
// for a fortress (null when memory is short), its rebuild after a mesh
// rebuild, and its deletion (the shared matrix first, when it is the last).
GroundQuad* CreateFortGroundQuad(Fort* fort);
int32_t RebuildFortGroundQuad(GroundQuad* quad);
void DeleteFortGroundQuad(GroundQuad*& quad);
// Draws it on the device with the running game's viewport and view matrix.
int32_t DrawFortGroundQuad(GroundQuad* quad, HostD3DDevice* device, const float eye[3]);
// Adds what DrawFortGroundQuad reads (drawing_inputs.h): the owner's
// place and heading, the nine points, the height rule and the buffer.
void AppendFortGroundQuadInputs(const GroundQuad* quad, const float eye[3], DrawingInputs& inputs);
// Makes the fortresses use these five (fort/fort_ground_shadow.h). Done
// when the shadow is linked in; the application calls it again at start-up
// so that a program always links it.
void InstallFortGroundShadow();

}  // namespace velmora
