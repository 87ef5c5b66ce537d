/*
 * Keeps one small execute buffer per fortress and runs it each frame to darken the ground beneath.
 * A rebuild fixes the fan's points in the fortress's own space and writes them, with the render
 * instructions, into a new buffer. A draw rewrites just the positions in that buffer, loads the
 * view matrix into the shared handle and executes. The material, the matrix handle and the height
 * rule live in TheGroundQuadShared, counted by instances, so creation and deletion have to go in
 * the right order. Fortress code reaches all this through the function table installed at the end.
 */
#include "scene/shadow/ground_quad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "fort/fort.h"
#include "fort/fort_ground_shadow.h"
#include "render/instance/drawing_inputs.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "platform/base/byte_io.h"
#include "platform/debug/position_key.h"
#include "render/fog/fog_controller.h"
#include "scene/footprint/view_footprint.h"
#include "render/framework/d3d_app.h"
#include "render/math/view_matrices.h"
#include "render/model/instruction_writer.h"
#include "world/collision_shape.h"
#include "world/world_model.h"

namespace velmora {

GroundQuadShared TheGroundQuadShared;

namespace {

// Stride of one lit vertex: position at bytes 0, 4 and 8, colour at 16. The remaining fields stay
// zero from the memset in Build.
constexpr uint32_t kShadowVertexBytes = 32;

// The flying height the shadow's ceiling hangs below.
float FlyingHeight(const Fort* fort) { return fort ? fort->height : 0.0f; }

// The first caller's fortress decides the rule; later calls return early, even for a fortress with
// another flying height. Both SetHeightAndScale and BuildVertices call this, so the rule exists
// before a built buffer can be filled.
void SetHeightRuleOnce(const Fort* fort) {
    GroundQuadShared& s = TheGroundQuadShared;
    if (s.heightRuleSet) return;
    s.rule = MakeShadowHeightRule(FlyingHeight(fort));
    s.heightRuleSet = true;
}

}  // namespace

// Makes no device objects, so Draw returns 0 until a Build succeeds. The two blend flags are
// shared, so each construction overwrites them for the existing shadows too.
GroundQuad::GroundQuad(Fort* owner, int32_t hardware, HostD3DDevice* device) : owner_(owner) {
    GroundQuadShared& s = TheGroundQuadShared;
    s.blended = hardware ? 1 : 0;
    s.blendCapable = 0;
    if (hardware && device) {
        D3dDeviceDesc hardwareDesc, softwareDesc;
        // The triangle capabilities are read only when the descriptor's flags mark them as filled
        // in; otherwise the shadow stays stippled.
        if (device->GetCaps(&hardwareDesc, &softwareDesc) == kD3dOk && (hardwareDesc.flags & D3DDD_TRICAPS))
            s.blendCapable = (hardwareDesc.triCaps.shadeCaps & D3DPSHADECAPS_ALPHAGOURAUDBLEND) ? 1 : 0;
    }
    ++s.instanceCount;
}

// The last shadow releases the material but merely forgets the matrix handle, because no device is
// at hand here. DeleteSharedMatrix therefore has to run before the last deletion. The height rule
// is kept for shadows made later.
GroundQuad::~GroundQuad() {
    ReleaseBuffer();
    GroundQuadShared& s = TheGroundQuadShared;
    if (--s.instanceCount > 0) return;
    s.instanceCount = 0;
    if (s.material) s.material->Release();
    s.material = nullptr;
    s.materialHandle = 0;
    s.matrix = 0;
    s.matrixDevice = nullptr;
}

void GroundQuad::ReleaseBuffer() {
    if (buffer_) buffer_->Release();
    buffer_ = nullptr;
}

// Blending needs both flags. The answer picks the buffer size as well as the instruction list, so
// the two must agree within one Build.
bool GroundQuad::Stippled() const {
    return !(TheGroundQuadShared.blended && TheGroundQuadShared.blendCapable);
}

int32_t GroundQuad::SetHeightAndScale(HostD3DDevice* device, HostDirect3D* direct3D) {
    SetHeightRuleOnce(owner_);
    return Build(device, direct3D);
}

// The old buffer goes first, so every failure below leaves the shadow with none. Until
// SetExecuteData succeeds the new buffer belongs to this call, and each early return after its
// creation releases it.
int32_t GroundQuad::Build(HostD3DDevice* device, HostDirect3D* direct3D) {
    // 1.
    ReleaseBuffer();
    if (!device) return 0;
    // The sizes are exact. Blended: 288 bytes of vertices plus 36 + 12 + 12 + 12 + 20 + 68 + 36 +
    // 4 = 200 of instructions, 488 in all. Stippled: the two state lists have three entries
    // instead of four and take 28 bytes each, giving 472. Another state or triangle needs a larger
    // constant.
    const uint32_t size = Stippled() ? kGroundQuadStippledBytes : kGroundQuadBlendedBytes;
    ExecuteBufferDesc desc;
    desc.size = kExecuteBufferDescSize;
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = size;
    HostExecuteBuffer* made = nullptr;
    if (device->CreateExecuteBuffer(&desc, &made) != kD3dOk || !made) return 0;
    ExecuteBufferDesc locked;
    if (made->Lock(&locked) != kD3dOk || !locked.data) {
        made->Release();
        return 0;
    }
    uint8_t* bytes = static_cast<uint8_t*>(locked.data);
    std::memset(bytes, 0, size);
    // 2, 3.
    uint32_t length = 0;
    // Vertices come first because BuildVertices also makes the shared matrix, whose handle
    // BuildInstructions writes into the buffer.
    if (BuildVertices(bytes, device)) length = BuildInstructions(bytes, size, device, direct3D);
    // 4.
    made->Unlock();
    if (length == 0) {
        made->Release();
        return 0;
    }
    ExecuteData data;
    data.size = kExecuteDataSize;
    data.vertexOffset = 0;
    data.vertexCount = kGroundQuadVertexCount;
    data.instructionOffset = kGroundQuadVertexBytes;
    data.instructionLength = length;
    if (made->SetExecuteData(&data) != kD3dOk) {
        made->Release();
        return 0;
    }
    buffer_ = made;
    return 1;
}

// Fails only when the shared matrix cannot be made. The identity stored in it is a starting value
// that Draw replaces before executing, and the positions written here are likewise replaced by
// Fill; the colours stay.
int32_t GroundQuad::BuildVertices(uint8_t* bytes, HostD3DDevice* device) {
    GroundQuadShared& s = TheGroundQuadShared;
    SetHeightRuleOnce(owner_);
    // A matrix made on another device (a re-created one) is not ours to use.
    if (s.matrix && s.matrixDevice != device) s.matrix = 0;
    if (!s.matrix) {
        D3dMatrixHandle handle = 0;
        if (device->CreateMatrix(&handle) != kD3dOk || !handle) return 0;
        const D3dMatrix identity = D3dIdentityMatrix();
        if (device->SetMatrix(handle, &identity) != kD3dOk) {
            device->DeleteMatrix(handle);
            return 0;
        }
        s.matrix = handle;
        s.matrixDevice = device;
    }
    BuildOutline();
    const uint32_t colour = s.blended ? kGroundQuadBlendedColour : kGroundQuadStippledColour;
    for (uint32_t i = 0; i < kGroundQuadVertexCount; ++i) {
        uint8_t* v = bytes + i * kShadowVertexBytes;
        StoreF32LE(v, points_[i][0]);
        StoreF32LE(v + 4, points_[i][1]);
        StoreF32LE(v + 8, points_[i][2]);
        StoreU32LE(v + 16, colour);
    }
    return 1;
}

void GroundQuad::BuildOutline() {
    points_[0][0] = points_[0][1] = points_[0][2] = 0.0f;
    // Twice the bounding radius puts the starting points well out, and clipping then pulls them
    // in. With radius 5, i = 2 starts near (0, 10); an outline edge crossing the axis at z = 4
    // brings it to (0, 4). If no crossing is found, the point stays at the full distance.
    const float r = 2.0f * (owner_ ? owner_->boundingRadius : 0.0f);
    for (int i = 0; i < 8; ++i) {
        const float angle = float(i) * 0.785398163f;
        float* p = points_[i + 1];
        p[0] = std::cos(angle) * r;
        p[1] = 0.0f;
        p[2] = std::sin(angle) * r;
        // A fortress of no size (or an unusable one) has nothing to clip
        // against: the fan collapses onto its centre.
        if (r == 0.0f || !std::isfinite(r)) {
            p[0] = p[2] = 0.0f;
            continue;
        }
        ClipToOutline(p);
    }
}

int32_t GroundQuad::ClipToOutline(float point[3]) const {
    if (!owner_) return 0;
    const FortMeshData& mesh = owner_->mesh;
    const int32_t count = std::min<int32_t>(mesh.outlineCount, int32_t(mesh.outline.size()));
    if (count < 2) return 0;
    ShadowPoint outline[kFortOutlineMaxPoints + 1];
    // The count is limited by the mesh's own figure, the vector's size and this local array,
    // whichever is smallest.
    const int32_t n = std::min<int32_t>(count, kFortOutlineMaxPoints + 1);
    for (int32_t i = 0; i < n; ++i) outline[i] = ShadowPoint{mesh.outline[size_t(i)].x, mesh.outline[size_t(i)].z};
    ShadowPoint p{point[0], point[2]};
    // The qualification is needed: inside the class the plain name finds this member, not the free
    // function.
    if (!velmora::ClipToOutline(p, outline, n)) return 0;
    point[0] = p.x;
    point[1] = 0.0f;
    point[2] = p.z;
    return 1;
}

// The shared fields are written only after every step has succeeded, so after a failure the next
// Build tries again. The reference gained here is released by the last shadow's destructor.
int32_t GroundQuad::CreateSharedMaterial(HostDirect3D* direct3D, HostD3DDevice* device) {
    GroundQuadShared& s = TheGroundQuadShared;
    if (!direct3D || !device) return 0;
    HostMaterial* made = nullptr;
    if (direct3D->CreateMaterial(&made) != kD3dOk || !made) return 0;
    D3dMaterialData data;
    data.diffuse = D3dColorValue{0, 0, 0, 0.5f};
    data.ambient = D3dColorValue{0, 0, 0, 0.5f};
    data.power = 1.0f;
    data.rampSize = 1;
    D3dMaterialHandle handle = 0;
    if (made->SetMaterial(&data) != kD3dOk || made->GetHandle(device, &handle) != kD3dOk) {
        made->Release();
        return 0;
    }
    s.material = made;
    s.materialHandle = handle;
    return 1;
}

uint32_t GroundQuad::BuildInstructions(uint8_t* bytes, uint32_t size, HostD3DDevice* device,
                                       HostDirect3D* direct3D) {
    GroundQuadShared& s = TheGroundQuadShared;
    if (!s.material && !CreateSharedMaterial(direct3D, device)) return 0;
    const D3DAppInfo* info = D3DAppGetInfo();
    const uint32_t textureBlend = info ? info->TextureBlendMode : 0;
    const bool stippled = Stippled();
    InstructionWriter w(bytes, size, kGroundQuadVertexBytes);
    // 1.
    if (stippled)
        w.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_STIPPLEDALPHA, 1},
                                     {D3DRENDERSTATE_ALPHABLENDENABLE, 1},
                                     {D3DRENDERSTATE_ALPHATESTENABLE, 1}});
    else
        w.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
                                     {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA},
                                     {D3DRENDERSTATE_TEXTUREMAPBLEND, textureBlend},
                                     {D3DRENDERSTATE_ALPHABLENDENABLE, 1}});
    // 2..4.
    w.States(D3DOP_STATELIGHT, {{D3DLIGHTSTATE_MATERIAL, s.materialHandle}});
    // Handle 0 selects no texture, so a texture left from earlier drawing does not show on the
    // shadow.
    w.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_TEXTUREHANDLE, 0}});
    w.States(D3DOP_STATETRANSFORM, {{D3DTRANSFORMSTATE_WORLD, s.matrix}});
    // 5.
    if (uint8_t* item = w.Instruction(D3DOP_PROCESSVERTICES, 16, 1)) {
        // A transform without lighting keeps the vertex colours as written. The item's last four
        // bytes are reserved and stay zero.
        StoreU32LE(item, D3DPROCESSVERTICES_TRANSFORM);
        StoreU16LE(item + 4, 0);
        StoreU16LE(item + 6, 0);
        StoreU32LE(item + 8, kGroundQuadVertexCount);
    }
    // 6. The fan closes on itself: (0, 1, 8), (0, 2, 1), ..., (0, 8, 7).
    if (uint8_t* item = w.Instruction(D3DOP_TRIANGLE, 8, 8)) {
        // Each triangle takes the centre, the next rim point and the current one: i = 3 gives (0,
        // 4, 3). For i = 0 the current one would be the centre itself, so 8 closes the ring.
        for (uint16_t i = 0; i < 8; ++i, item += 8) {
            StoreU16LE(item, 0);
            StoreU16LE(item + 2, uint16_t(i + 1));
            StoreU16LE(item + 4, i == 0 ? uint16_t(8) : i);
            StoreU16LE(item + 6, uint16_t(D3DTRIFLAG_EDGEENABLETRIANGLE));
        }
    }
    // 7.
    if (stippled)
        w.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_STIPPLEDALPHA, 0},
                                     {D3DRENDERSTATE_ALPHABLENDENABLE, 0},
                                     {D3DRENDERSTATE_ALPHATESTENABLE, 0}});
    else
        w.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL},
                                     {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
                                     {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
                                     {D3DRENDERSTATE_ALPHABLENDENABLE, 0}});
    // 8.
    w.Instruction(D3DOP_EXIT, 0, 0);
    return w.ok() ? uint32_t(w.Length()) : 0;
}

// vertexStart counts vertices, not bytes. The colours and instructions already in the target are
// left alone.
int32_t GroundQuad::Fill(HostExecuteBuffer* target, const float eye[3], uint32_t vertexStart) {
    if (!target || !owner_) return 0;
    // 1, 2.
    const FogController& fog = TheFogController;
    const float dx = eye[0] - owner_->x, dz = eye[2] - owner_->z;
    // The fortress counts as being at height 0, so the eye's own height is the vertical distance.
    // The squared distance goes to RampValue, and only in mode 2.
    const float d2 = dx * dx + dz * dz + eye[1] * eye[1];
    const uint32_t ramp = fog.mode == 2 ? fog.RampValue(d2) : 0;
    if (ShadowHiddenByFog(fog.mode, ramp, fog.invertHaze)) return 0;
    // 3. Turned by the heading, then moved to the fortress.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With the negated sine, a heading of 90 degrees takes the local point (2, 0) to (0, -2) in x
    // and z, before the move to the fortress.
    RotateMatrixY(m, std::cos(owner_->heading), -std::sin(owner_->heading));
    m[12] = owner_->x;
    m[14] = owner_->z;
    // 4.
    ExecuteBufferDesc locked;
    if (target->Lock(&locked) != kD3dOk || !locked.data) return 0;
    // Starting at vertex 9, for example, needs (9 + 9) x 32 = 576 bytes.
    const uint64_t end = uint64_t(vertexStart + kGroundQuadVertexCount) * kShadowVertexBytes;
    if (end > target->Size()) {
        target->Unlock();
        return 0;
    }
    uint8_t* bytes = static_cast<uint8_t*>(locked.data) + size_t(vertexStart) * kShadowVertexBytes;
    const ShadowHeightRule& rule = TheGroundQuadShared.rule;
    for (uint32_t i = 0; i < kGroundQuadVertexCount; ++i) {
        const float* p = points_[i];
        const float wx = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
        const float wy = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
        const float wz = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
        // Each vertex samples the ground separately, so the fan bends over uneven ground. For a
        // flying height of 11.5 the ceiling is 10 and the slope -0.2: ground at 0 gives 2, at 5
        // gives 6, and at 10 gives exactly 10.
        const float y = ShadowHeightOver(rule, GroundHeightAt(wx, wz));
        uint8_t* v = bytes + i * kShadowVertexBytes;
        StoreF32LE(v, wx);
        StoreF32LE(v + 4, wy + y);
        StoreF32LE(v + 8, wz);
    }
    // The buffer must be unlocked before Draw executes it.
    target->Unlock();
    return 1;
}

int32_t GroundQuad::Draw(HostD3DDevice* device, HostViewport* viewport, const Matrix4& viewMatrix,
                         const float eye[3]) {
    if (!buffer_) return 0;
    // A 0 from Fill counts as handled, whether the fog hides the shadow or the lock failed.
    if (!Fill(buffer_, eye, 0)) return 1;
    if (!device || !viewport) return 0;
    GroundQuadShared& s = TheGroundQuadShared;
    D3dMatrix view;
    std::memcpy(view.m, viewMatrix.m, sizeof view.m);
    // The handle is shared and was written into the buffer at build time, so the current view has
    // to be loaded before executing.
    if (!s.matrix || device->SetMatrix(s.matrix, &view) != kD3dOk) return 0;
    return device->Execute(buffer_, viewport, D3DEXECUTE_CLIPPED) == kD3dOk ? 1 : 0;
}

// Call this before deleting a shadow, while it still counts: with three shadows the first two
// calls change nothing and the third frees the matrix. On a device other than the one that made
// it, the handle is just forgotten.
int32_t GroundQuad::DeleteSharedMatrix(HostD3DDevice* device) {
    GroundQuadShared& s = TheGroundQuadShared;
    if (s.instanceCount == 1 && s.matrix) {
        if (device && device == s.matrixDevice) device->DeleteMatrix(s.matrix);
        s.matrix = 0;
        s.matrixDevice = nullptr;
    }
    return 1;
}

float GroundQuad::GroundHeightAt(float x, float z) {
    const CellEntry* entry = TheViewFootprint.FindCellEntry(int32_t(PackPositionKey(x, z)));
    if (!entry) return 0.0f;
    // Starting from 0 means surfaces below 0 count as 0. Objects whose collider is missing or is
    // not a CollisionShape are passed over.
    float top = 0.0f;
    for (int32_t i = 0; i < entry->count; ++i) {
        const WorldObject* o = entry->objects[i];
        if (!o || WorldObjectCategory(*o) == kCategoryLedge) continue;
        const auto* shape = dynamic_cast<const CollisionShape*>(o->collider);
        if (shape) top = std::max(top, shape->HeightAt(x, z));
    }
    return top;
}

// Without application info the shadow is set up as for a software driver, hence stippled. It needs
// RebuildFortGroundQuad before it can be drawn.
GroundQuad* CreateFortGroundQuad(Fort* fort) {
    const D3DAppInfo* info = D3DAppGetInfo();
    return new (std::nothrow) GroundQuad(fort, info ? info->driver.hardware : 0, info ? info->device : nullptr);
}

// With no device the rebuild still drops the old buffer, then returns 0.
int32_t RebuildFortGroundQuad(GroundQuad* quad) {
    if (!quad) return 0;
    const D3DAppInfo* info = D3DAppGetInfo();
    return quad->SetHeightAndScale(info ? info->device : nullptr, info ? info->direct3D : nullptr);
}

void DeleteFortGroundQuad(GroundQuad*& quad) {
    if (!quad) return;
    const D3DAppInfo* info = D3DAppGetInfo();
    // Must precede the delete, since the matrix is freed only while the count is still 1.
    GroundQuad::DeleteSharedMatrix(info ? info->device : nullptr);
    delete quad;
    quad = nullptr;
}

// The quad must not be null; unlike the rebuild and the deletion, this does not check.
int32_t DrawFortGroundQuad(GroundQuad* quad, HostD3DDevice* device, const float eye[3]) {
    const D3DAppInfo* info = D3DAppGetInfo();
    return quad->Draw(device, info ? info->viewport : nullptr, ViewMatrix, eye);
}

void AppendFortGroundQuadInputs(const GroundQuad* quad, const float eye[3], DrawingInputs& inputs) {
    // The pointer is added even when null, so having no shadow is itself part of the inputs.
    inputs.Add(quad);
    if (!quad) return;
    inputs.Add(quad->Buffer());
    const Fort* owner = quad->Owner();
    inputs.Add(owner);
    if (owner) {
        inputs.Add(owner->x);
        inputs.Add(owner->z);
        inputs.Add(owner->heading);
    }
    inputs.AddBytes(eye, 3 * sizeof(float));
    // The points carry the result of clipping to the mesh outline, so a changed outline shows up
    // here without reading the mesh.
    for (uint32_t i = 0; i < kGroundQuadVertexCount; ++i) inputs.AddBytes(quad->Point(int(i)), 3 * sizeof(float));
    const GroundQuadShared& s = TheGroundQuadShared;
    inputs.Add(s.blended);
    inputs.Add(s.blendCapable);
    inputs.Add(s.rule.ceiling);
    inputs.Add(s.rule.slope);
    inputs.Add(s.materialHandle);
    inputs.Add(s.matrix);
}

void InstallFortGroundShadow() {
    // The entries are matched by position: create, rebuild, draw, delete, append inputs.
    TheFortShadowCalls() = {&CreateFortGroundQuad, &RebuildFortGroundQuad, &DrawFortGroundQuad, &DeleteFortGroundQuad,
                            &AppendFortGroundQuadInputs};
}

namespace {
// The fortresses make, rebuild, draw and delete their shadows through
// these from the moment the shadow is linked in.
[[maybe_unused]] const bool g_fortShadowInstalled = (InstallFortGroundShadow(), true);
}  // namespace

}  // namespace velmora
