/*
 * Draws model instances from execute buffers that all instances of a model share. A draw first
 * computes the world and camera matrices and picks a level of detail, then finds a filled record
 * list, animates its parts and hands their matrices to the device. Only then is each visible
 * buffer patched, if something in it must change, and executed. Because model, parts and buffers
 * are shared, one instance must be finished before the next begins. The Append routines record the
 * values the drawing reads, so they must follow every change to it.
 */
#include "render/instance/draw_model_instance.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "host/d3d/host_viewport.h"
#include "render/fog/fog_controller.h"
#include "render/framework/d3d_app.h"
#include "render/framework/render_viewport.h"
#include "render/instance/drawing_inputs.h"
#include "render/instance/lod_object.h"
#include "render/instance/model_instance.h"
#include "render/material/material_record.h"
#include "render/math/matrix_builders.h"
#include "render/math/view_matrices.h"
#include "render/model/model_records.h"
#include "render/texture/texture_record.h"

namespace velmora {

int32_t InstanceColoursOn = 0;

namespace {

// Vertex i has its colour word at i * 32 + 16 and its specular word at i * 32 + 20; for vertex 3
// these are bytes 112 and 116.
constexpr uint32_t kInstanceVertexSize = 32;
constexpr uint32_t kColourOffset = 16;
constexpr uint32_t kSpecularOffset = 20;

// Scratch matrices of the drawer (main thread only).
Matrix4 g_camera;
// g_camera is filled once per draw by ModelLodSelect and read for vertex fog; g_partView is
// overwritten for each part that has a matrix handle.
Matrix4 g_partView;

void StoreU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

uint32_t LoadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The colour words a dimmed draw scaled, put back once it is drawn: the
// buffers are the model's, shared by all its instances.
std::vector<uint32_t> g_undimmed;

// Scales the red, green and blue of each vertex colour by the brightness
// (alpha kept), keeping the words it had.
void DimColours(uint8_t* vertices, uint32_t count, float brightness) {
    // The size doubles as the count UndimColours restores, so one dimmed buffer must be put back
    // before another is dimmed.
    g_undimmed.resize(count);
    // Brightness as a fraction of 256, rounded: 0.5 gives 128, and a channel of 255 becomes 255 *
    // 128 >> 8 = 127. Brightness below 1 gives at most 256, so no channel can spill into its
    // neighbour.
    const uint32_t scale = uint32_t(brightness * 256.0f + 0.5f);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* at = vertices + size_t(i) * kInstanceVertexSize + kColourOffset;
        const uint32_t c = LoadU32(at);
        g_undimmed[i] = c;
        uint32_t out = c & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) out |= ((((c >> shift) & 0xFFu) * scale) >> 8) << shift;
        StoreU32(at, out);
    }
}

// Needs a lock of its own, because the buffer was unlocked to be executed. The offset must be the
// one DimColours worked from.
void UndimColours(HostExecuteBuffer* buffer, uint32_t vertexOffset) {
    ExecuteBufferDesc desc;
    desc.size = kExecuteBufferDescSize;
    if (!buffer || buffer->Lock(&desc) != kD3dOk) return;
    uint8_t* first = buffer->Bytes() + vertexOffset;
    for (size_t i = 0; i < g_undimmed.size(); ++i)
        StoreU32(first + i * kInstanceVertexSize + kColourOffset, g_undimmed[i]);
    buffer->Unlock();
}

D3dMatrix ToD3d(const Matrix4& m) {
    D3dMatrix r;
    std::memcpy(r.m, m.m, sizeof r.m);
    return r;
}

// The parent matrix is read afresh on each call, so the instance follows a parent that moves.
void ComputeWorld(ModelInstance* instance) {
    if (instance->parent)
        MultiplyMatrix4x4(&instance->local, instance->parent, &instance->world);
    else
        instance->world = instance->local;
}

// The record list at an index, or null when the slot is empty.
BufferRecord* RecordList(const Model* model, int32_t index, uint32_t* count) {
    // Also catches index -1, which lodCount - 1 gives for a model without levels. *count is not
    // written on this path, so callers start it at 0.
    if (index < 0 || uint32_t(index) >= model->SlotCount() || !model->recordLists) return nullptr;
    BufferRecord* list = model->recordLists[index];
    *count = list && model->recordCounts ? model->recordCounts[index] : 0;
    return list;
}

// Camera-facing scale in place of the 3x3 part: the part's z axis faces up
// on screen and its y axis runs along the view.
void MakeBillboard(Matrix4* p) {
    // All three lengths are taken before any element is overwritten. The translation in m[12] to
    // m[14] is left alone, so the part turns but stays in place.
    const float s0 = float(VectorLength(p->m[0], p->m[4], p->m[8]));
    const float s1 = float(VectorLength(p->m[1], p->m[5], p->m[9]));
    const float s2 = float(VectorLength(p->m[2], p->m[6], p->m[10]));
    p->m[0] = s0;
    p->m[9] = s1;
    p->m[6] = s2;
    p->m[1] = p->m[2] = p->m[4] = p->m[5] = p->m[8] = p->m[10] = 0.0f;
}

// Animates and places every part of a record; the hidden flag of the last.
int32_t UpdateParts(BufferRecord& record, const ModelInstance* instance, HostD3DDevice* mainDevice) {
    int32_t hidden = 0;
    for (uint32_t i = 0; i < record.partCount && record.parts; ++i) {
        ModelPart& part = record.parts[i];
        AnimatePart(&part, instance->channelTimes, &hidden);
        // The parent matrix is used as it stands at this moment; a parent that is itself a part of
        // this record must therefore come earlier in the array.
        if (part.parentMatrix)
            MultiplyMatrix4x4(&part.localMatrix, part.parentMatrix, &part.partMatrix);
        else
            part.partMatrix = part.localMatrix;
        // Without a handle the part has nothing to send to the device, but its partMatrix is still
        // updated for whatever reads it.
        if (!part.matrixHandle) continue;
        MultiplyMatrix4x4(&part.partMatrix, &ViewMatrix, &g_partView);
        // Done after the view transform, where the screen's axes are the matrix's axes. Only the
        // device's copy is changed; partMatrix keeps the real orientation.
        if (part.flags & kPartFlagBillboard) MakeBillboard(&g_partView);
        // Matrix handles belong to the device that created them, so a part's own device goes
        // before the main one.
        HostD3DDevice* device = part.device ? part.device : mainDevice;
        if (device) {
            const D3dMatrix m = ToD3d(g_partView);
            device->SetMatrix(part.matrixHandle, &m);
        }
    }
    return hidden;
}

// Points the set's material at the current frame and writes the texture
// handle instruction at the node's offset.
void PatchTextures(const BufferRecord& record, uint8_t* bytes, uint32_t size, const ModelInstance* instance,
                   float frameTime) {
    for (TexturePatchNode* node = record.patches; node; node = node->next) {
        MaterialRecord* material = node->material;
        if (!material || !material->texture || !material->texture->frames) continue;
        const TextureRecord& texture = *material->texture;
        // A channel number out of range counts as time 0, which shows frame 0.
        const float time =
            node->textureChannel < uint32_t(kInstanceChannelCount) ? instance->channelTimes[node->textureChannel] : 0.0f;
        const int32_t frame = TextureAnimationFrame(time, frameTime, texture.frameCount);
        const D3dTextureHandle handle = texture.frames[frame].handle;
        if (material->material) {
            // Read, change and write back, so that the material's colours survive and only its
            // texture changes.
            D3dMaterialData data;
            if (material->material->GetMaterial(&data) == kD3dOk) {
                data.texture = handle;
                material->material->SetMaterial(&data);
            }
        }
        // Two words are written, so 8 bytes must fit. The sum is made in 64 bits because a 32-bit
        // one could wrap: 0xFFFFFFFC + 8 would become 4 and pass.
        if (uint64_t(node->offset) + 8 <= size) {
            StoreU32(bytes + node->offset, D3DRENDERSTATE_TEXTUREHANDLE);
            StoreU32(bytes + node->offset + 4, handle);
        }
    }
}

// Switches the device into or out of per-vertex fog as the instance needs.
void ToggleVertexFog(const ModelInstance* instance, HostD3DDevice* device, HostViewport* viewport) {
    // fogOnActive remembers what the device was last told, so a switching buffer runs only on a
    // change: three fogged instances in a row switch fog on at most once. Cached positions are
    // what marks an instance as fogged.
    FogController& fog = TheFogController;
    if (!device) return;
    if (instance->cachedPositions) {
        if (!fog.fogOnActive && fog.fogOnBuffer) {
            device->Execute(fog.fogOnBuffer, viewport, D3DEXECUTE_UNCLIPPED);
            fog.fogOnActive = 1;
        }
    } else if (fog.fogOnActive && fog.fogOffBuffer) {
        device->Execute(fog.fogOffBuffer, viewport, D3DEXECUTE_UNCLIPPED);
        fog.fogOnActive = 0;
    }
}

}  // namespace

int32_t TextureAnimationFrame(float time, float frameTime, int32_t frameCount) {
    // Written as !(frameTime > 0) so that NaN is rejected along with zero and negative values.
    if (frameCount <= 0 || !(frameTime > 0.0f) || !std::isfinite(frameTime) || !std::isfinite(time) || time < 0.0f)
        return 0;
    const double frames = double(time) * (1.0 / double(frameTime));
    if (!std::isfinite(frames)) return 0;
    // The modulo is taken in double before the conversion, so a very long time cannot overflow the
    // integer. Time 2.6 at 0.5 per frame is 5.2, floored to 5; with 4 frames that shows frame 1.
    return int32_t(std::fmod(std::floor(frames), double(frameCount)));
}

uint32_t PatchFogColours(uint8_t* vertices, uint32_t vertexCount, const float* positions, uint32_t positionCount,
                         const Matrix4& c, const FogController& fog) {
    if (!vertices || !positions) return 0;
    const uint32_t n = vertexCount < positionCount ? vertexCount : positionCount;
    for (uint32_t i = 0; i < n; ++i) {
        const float* p = positions + size_t(i) * 3;
        uint8_t* v = vertices + size_t(i) * kInstanceVertexSize;
        // Only the depth along the view is needed, so just the third column of the camera matrix
        // is used. With no rotation, m[14] = 10 and a point at z = 5, the depth is 15 and the ramp
        // is asked for 225.
        const float z = p[0] * c.m[2] + p[1] * c.m[6] + p[2] * c.m[10] + c.m[14];
        const uint32_t value = fog.RampValue(z * z);
        // Mode 2 leaves the vertex colour alone and puts the fog value in the specular word; mode
        // 1 replaces the colour itself.
        if (fog.mode == 2) {
            StoreU32(v + kSpecularOffset, value);
        } else if (fog.mode == 1) {
            StoreU32(v + kColourOffset, value);
        } else {
            // Any other mode resets both words to neutral, full white and no specular, which also
            // clears values an earlier draw left in the shared buffer.
            StoreU32(v + kColourOffset, 0xFFFFFFFFu);
            StoreU32(v + kSpecularOffset, 0);
        }
    }
    return n;
}

// Touches the colour word only, so a fog value in the specular word survives.
uint32_t PatchOwnColours(uint8_t* vertices, uint32_t vertexCount, const uint32_t* colours, uint32_t colourCount) {
    if (!vertices || !colours) return 0;
    const uint32_t n = vertexCount < colourCount ? vertexCount : colourCount;
    for (uint32_t i = 0; i < n; ++i) StoreU32(vertices + size_t(i) * kInstanceVertexSize + kColourOffset, colours[i]);
    return n;
}

void AnimatePart(ModelPart* part, const float* times, int32_t* hidden) {
    *hidden = 0;
    // A part without usable keys keeps the localMatrix it already has and counts as visible.
    if (!part->keys || part->keyCount <= 0 || part->channel < 0 || part->channel >= kInstanceChannelCount) return;
    const float t = times[part->channel];
    // Finds the last key that has started, which relies on start times in ascending order. With
    // starts 0, 1 and 2.5 and t = 1.7, key 1 is chosen and dt is 0.7.
    int32_t k = 0;
    while (k < part->keyCount - 1 && t >= part->keys[k + 1].startTime) ++k;
    const PartKey& key = part->keys[k];
    float dt = t - key.startTime;
    // Before the first key starts, the part holds that key's starting pose.
    if (dt < 0.0f) dt = 0.0f;
    Matrix4 scale = kIdentityMatrix4;
    // Keys are not blended: the current key's values run on at its own rates until the next key
    // starts, and the last key runs on without end. Scale 1 at rate 0.5 is 2 after dt = 2.
    scale.m[0] = key.scale[0] + key.scaleRate[0] * dt;
    scale.m[5] = key.scale[1] + key.scaleRate[1] * dt;
    scale.m[10] = key.scale[2] + key.scaleRate[2] * dt;
    Matrix4 base;
    std::memcpy(base.m, key.baseMatrix, sizeof base.m);
    Matrix4 scaled;
    MultiplyDiagonal(&scale, &base, &scaled);
    Matrix4 rotation;
    // The angle is 0 when the key starts, so the starting orientation comes from baseMatrix alone.
    BuildAxisRotation(&rotation, key.rotationRate * dt, key.rotationAxis[0], key.rotationAxis[1],
                      key.rotationAxis[2]);
    MultiplyMatrix4x4(&scaled, &rotation, &part->localMatrix);
    // Added after the rotation, so the key's movement is not turned by it, and added to the
    // translation the product already has.
    for (int i = 0; i < 3; ++i) part->localMatrix.m[12 + i] += key.translation[i] + key.translationRate[i] * dt;
    *hidden = key.hidden != 0 ? 1 : 0;
}

void ModelLodSelect(ModelInstance* instance, int32_t* lod, int32_t* row, Matrix4* camera) {
    Model* model = instance->model;
    ComputeWorld(instance);
    // Stored in the model, which its instances share: the value holds only until the next instance
    // of the model is selected.
    model->rootMatrix = instance->world;
    MultiplyMatrix4x4(&instance->world, &ViewMatrix, camera);
    const int32_t lodCount = model->lodCount;
    const int32_t variantCount = model->variantCount;
    int32_t variant = 0;
    if (LodByDistance) {
        const float x = camera->m[12], y = camera->m[13], z = camera->m[14];
        float d2 = 0.0f;
        // Without a ground radius the full distance to the instance's origin counts. Otherwise
        // height is left out and distance is measured from the edge of the circle: with radius 30,
        // x = 30 and z = 40 the length is 50, so d2 is 20 * 20 = 400. Inside the circle d2 stays
        // 0.
        if (instance->groundRadiusSq == 0.0f) {
            d2 = x * x + z * z + y * y;
        } else {
            const float h2 = x * x + z * z;
            if (h2 > instance->groundRadiusSq && h2 != 0.0f) {
                const float d = std::sqrt(h2) - instance->groundRadius;
                d2 = d * d;
            }
        }
        const int32_t level = SceneLod.PickLevel(model->lodRow, d2);
        // Zero and negative levels bypass the map, so -1, beyond the far limit, reaches the caller
        // unchanged.
        int32_t l = level <= 0 ? level : LodLevelMap(level, lodCount);
        // Instance variants 3 and up use the second row, lower ones the first. A model with a
        // single row falls back to row 0 through the clamps.
        variant = instance->variant >= 3 ? 1 : 0;
        if (variant > variantCount - 1) variant = variantCount - 1;
        if (variant < 0) variant = 0;
        if (l > lodCount - 1) l = lodCount - 1 < -1 ? -1 : lodCount - 1;
        *lod = l;
    } else {
        int32_t l = ForcedLodIndex;
        if (l > lodCount - 1) l = lodCount - 1;
        // A forced level never becomes -1, so forcing also shows instances beyond the far limit.
        // The lower clamp comes last so that a count of 0 still ends at 0.
        if (l < 0) l = 0;
        variant = ForcedLodVariant;
        if (variant > variantCount - 1) variant = variantCount - 1;
        if (variant < 0) variant = 0;
        *lod = l;
    }
    *row = variant * lodCount;
}

int32_t DrawModelInstance(ModelInstance* instance, int32_t draw, int32_t top) {
    // Nothing to draw counts as success; 0 is kept for a failed lock.
    if (!instance || !instance->model) return 1;
    Model* model = instance->model;
    int32_t lod = 0, row = 0;
    ModelLodSelect(instance, &lod, &row, &g_camera);
    if (lod == -1) {
        // Too far away to be drawn. A call that only wants matrices, or the top level, goes on
        // with level 0 instead.
        if (draw != 0 && top == 0) return 1;
        lod = 0;
    }
    const int32_t lodCount = model->lodCount;
    uint32_t count = 0;
    BufferRecord* records = nullptr;
    if (top != 0) {
        records = RecordList(model, lodCount - 1, &count);
    } else {
        records = RecordList(model, row + lod, &count);
        const int32_t variant = lodCount > 0 ? row / lodCount : 0;
        // Tries lower variants at the same level first, then the next lower level. With 4 levels,
        // variant 1 and level 2, the slots are 6, 2, 5, 1, 4, 0, and the first filled one wins.
        for (int32_t l = lod; !records && l >= 0; --l)
            for (int32_t v = variant; !records && v >= 0; --v) records = RecordList(model, v * lodCount + l, &count);
    }
    if (!records) return 1;

    D3DAppInfo* info = D3DAppGetInfo();
    HostD3DDevice* device = info ? info->device : nullptr;
    // The main viewport, or the close-up's while the close-up draws.
    HostViewport* viewport = CurrentRenderViewport();
    for (uint32_t r = 0; r < count; ++r) {
        BufferRecord& record = records[r];
        // Must run before the skip below, since a call with draw 0 exists for these matrix
        // updates.
        const int32_t hidden = UpdateParts(record, instance, device);
        HostExecuteBuffer* buffer = record.handle.Get();
        if (!buffer || hidden || draw == 0) continue;
        const bool colours = InstanceColoursOn && instance->ownColours;
        // Dimmed: drawn through the device's colour path, the texture
        // modulated by the scaled vertex colours.
        const bool dim = instance->brightness < 1.0f;
        // Negative brightness counts as black; DimColours converts to an unsigned scale and needs
        // a value of at least 0.
        const float brightness = instance->brightness > 0.0f ? instance->brightness : 0.0f;
        // A buffer in which nothing changes is executed as it is, without the cost of a lock.
        const bool lock = record.patches || instance->cachedPositions || colours || dim;
        uint32_t dimOffset = 0;
        if (lock) {
            ExecuteBufferDesc desc;
            desc.size = kExecuteBufferDescSize;
            // A failed lock ends the whole draw: records already executed stay drawn, the
            // remaining ones are skipped.
            if (buffer->Lock(&desc) != kD3dOk) return 0;
            uint8_t* bytes = buffer->Bytes();
            const uint32_t size = buffer->Size();
            if (record.patches) PatchTextures(record, bytes, size, instance, model->frameTime);
            // Vertices that lie wholly inside the buffer.
            uint32_t vertices = 0;
            // For a buffer of 1000 bytes with vertices from 200 on, 800 / 32 = 25 fit, so a
            // vertexCount of 40 is cut to 25. An offset past the end leaves 0, and nothing is
            // written.
            if (record.vertexOffset <= size) vertices = (size - record.vertexOffset) / kInstanceVertexSize;
            if (record.vertexCount < vertices) vertices = record.vertexCount;
            uint8_t* first = bytes + (record.vertexOffset <= size ? record.vertexOffset : 0);
            const FogController& fog = TheFogController;
            if (fog.WritesVertexFog() && instance->cachedPositions)
                PatchFogColours(first, vertices, instance->cachedPositions, instance->cachedPositionCount, g_camera,
                                fog);
            // Comes after the fog so that own colours win in the colour word.
            if (colours) PatchOwnColours(first, vertices, instance->ownColours, instance->ownColourCount);
            // Must be the last change, because it scales and saves the colours that fog and own
            // colours have just written.
            if (dim) {
                DimColours(first, vertices, brightness);
                dimOffset = uint32_t(first - bytes);
            }
            // Direct3D does not execute a locked buffer, so the lock has to end before the Execute
            // below.
            buffer->Unlock();
        }
        ToggleVertexFog(instance, device, viewport);
        buffer = record.handle.Get();
        if (buffer && device) {
            uint32_t blend = D3DTBLEND_DECAL;
            if (dim) {
                // The blend mode is device state shared by all drawing, so the old one is fetched
                // here and put back after the Execute.
                device->GetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, &blend);
                device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
            }
            device->Execute(buffer, viewport, D3DEXECUTE_CLIPPED);
            if (dim) device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, blend);
        }
        // Other instances draw from the same buffer; left dimmed, it would darken them and be
        // dimmed again at the next draw.
        if (dim) UndimColours(record.handle.Get(), dimOffset);
    }
    return 1;
}

void AppendInstanceDrawInputs(const ModelInstance& instance, DrawingInputs& inputs) {
    inputs.Add(instance.model);
    inputs.AddBytes(instance.local.m, sizeof instance.local.m);
    // The world matrix is made from the parent as it is when drawn.
    inputs.Add(uint8_t(instance.parent != nullptr));
    // The parent's values are recorded, not its address, so a parent that moved in place makes the
    // record differ.
    if (instance.parent) inputs.AddBytes(instance.parent->m, sizeof instance.parent->m);
    inputs.Add(instance.variant);
    inputs.Add(instance.channelTimes);
    AppendInstanceLookInputs(instance, inputs);
}

void AppendInstanceLookInputs(const ModelInstance& instance, DrawingInputs& inputs) {
    inputs.Add(instance.groundRadius);
    inputs.Add(instance.groundRadiusSq);
    inputs.Add(instance.brightness);
    // The positions are the model's, cached once: where and how many.
    inputs.Add(instance.cachedPositions);
    inputs.Add(instance.cachedPositionCount);
    // The same test as in DrawModelInstance: own colours that would not be drawn must not make two
    // records differ.
    const bool colours = InstanceColoursOn && instance.ownColours;
    inputs.Add(uint8_t(colours));
    if (colours) inputs.AddArray(instance.ownColours, instance.ownColourCount);
}

void AppendInstanceSceneInputs(DrawingInputs& inputs) {
    inputs.AddBytes(ViewMatrix.m, sizeof ViewMatrix.m);
    inputs.Add(LodByDistance);
    inputs.Add(ForcedLodIndex);
    inputs.Add(ForcedLodVariant);
    const LodObject& lod = SceneLod;
    inputs.Add(lod.set);
    inputs.Add(lod.thresholdsSq);
    inputs.Add(lod.distances);
    inputs.Add(lod.topLevel);
    inputs.Add(lod.scale);
    inputs.Add(lod.spareScale);
    inputs.Add(lod.largestBase);
    inputs.Add(lod.spare);
    inputs.Add(lod.row3Override);
    inputs.Add(InstanceColoursOn);
    const FogController& fog = TheFogController;
    inputs.Add(fog.mode);
    inputs.Add(fog.colourModelFlag);
    inputs.Add(fog.hardware);
    inputs.Add(fog.tableFog);
    inputs.Add(fog.vertexFog);
    inputs.Add(fog.noFog);
    inputs.Add(fog.invertHaze);
    inputs.Add(fog.end);
    inputs.Add(fog.start);
    inputs.Add(fog.startSquared);
    inputs.Add(fog.scale);
    inputs.Add(fog.fogOnBuffer);
    inputs.Add(fog.fogOffBuffer);
    // ToggleVertexFog acts on this state, so the same instances can lead to different device calls
    // depending on it.
    inputs.Add(fog.fogOnActive);
    inputs.Add(fog.ramp);
    const HostViewport* viewport = CurrentRenderViewport();
    inputs.Add(viewport);
    if (viewport) {
        const ViewportTransform& t = viewport->Transform();
        // The address alone is not enough, as the same viewport object can be given other bounds
        // or scales.
        const float clip[] = {t.xMin,   t.xMax,   t.yMin,       t.yMax,       t.zMin,       t.zMax,
                              t.offsetX, t.scaleX, t.offsetY,   t.scaleY,     t.scaleZ,     t.screenXMin,
                              t.screenXMax, t.screenYMin, t.screenYMax};
        const int32_t box[] = {t.left, t.top, t.right, t.bottom};
        inputs.Add(clip);
        inputs.Add(box);
    }
}

int32_t GetAttachedPartPosition(ModelInstance* instance, int32_t partId, float out[3]) {
    if (!instance || !instance->model || partId == 0) return 0;
    ComputeWorld(instance);
    // Draw 0 and top 1 update the matrices of the top level without executing anything. The
    // device's part matrices change too, as in a real draw.
    DrawModelInstance(instance, 0, 1);
    const Model* model = instance->model;
    uint32_t count = 0;
    // Must name the same slot as the top branch of DrawModelInstance, or the matrices read here
    // would not be the ones just updated.
    const BufferRecord* records = RecordList(model, model->lodCount - 1, &count);
    for (uint32_t r = 0; records && r < count; ++r)
        for (uint32_t p = 0; p < records[r].partCount && records[r].parts; ++p) {
            const ModelPart& part = records[r].parts[p];
            if (part.partId != partId) continue;
            // Taken from partMatrix, which has no view transform in it. When no part matches, out
            // is left untouched.
            out[0] = part.partMatrix.m[12];
            out[1] = part.partMatrix.m[13];
            out[2] = part.partMatrix.m[14];
            return 1;
        }
    return 0;
}

}  // namespace velmora
