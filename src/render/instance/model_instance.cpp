/*
 * Maintains a heap copy of a model's vertex positions and resets the fog colours in its execute
 * buffers. CacheVertexPositions drops the old copy, draws the model once under identity matrices
 * and reads the positions back through an ExecMesh; the destructor frees the copy. ResetVertexFog
 * does not touch that copy: it writes into the model's own buffers, so every instance pointing at
 * the same model is affected.
 */
#include "render/instance/model_instance.h"

#include <new>

#include "host/d3d/execute_buffer.h"
#include "render/exec/exec_mesh.h"
#include "render/fog/fog_controller.h"
#include "render/instance/draw_model_instance.h"
#include "render/math/view_matrices.h"
#include "render/model/model_records.h"

namespace velmora {

namespace {

constexpr uint32_t kLitVertexSize = 32;

// Runs the model's geometry through the transform with identity view and
// placement, so that the device's part matrices give model-space positions.
void TransformModelLocal(ModelInstance* instance) {
    // ViewMatrix is global, and local and parent belong to the instance, so all three must be put
    // back after the draw or later draws would use the identity placement.
    const Matrix4 keptView = ViewMatrix;
    const Matrix4 keptLocal = instance->local;
    const Matrix4* keptParent = instance->parent;
    ViewMatrix = kIdentityMatrix4;
    instance->local = kIdentityMatrix4;
    instance->parent = nullptr;
    DrawModelInstance(instance, 0, 1);
    ViewMatrix = keptView;
    instance->local = keptLocal;
    instance->parent = keptParent;
}

}  // namespace

ModelInstance::~ModelInstance() { FreeVertexPositions(this); }

int32_t ModelInstance::CacheVertexPositions(ModelInstance* instance) {
    if (!instance) return 0;
    // Freed before the checks, so a failure further down leaves a null cache with count 0 and not
    // the positions of an earlier model.
    FreeVertexPositions(instance);
    Model* model = instance->model;
    if (!model || model->lodCount <= 0) return 0;
    const int32_t last = model->lodCount - 1;
    if (uint32_t(last) >= model->SlotCount() || !model->recordLists || !model->recordCounts) return 0;
    BufferRecord* records = model->recordLists[last];
    const uint32_t count = records ? model->recordCounts[last] : 0;
    HostExecuteBuffer* buffer = nullptr;
    // Stops at the first record with a buffer; the cache covers that buffer's vertices alone.
    for (uint32_t r = 0; r < count && !buffer; ++r) buffer = records[r].handle.Get();
    if (!buffer) return 0;
    TransformModelLocal(instance);
    ExecMesh mesh;
    mesh.Attach(buffer);
    const uint32_t vertices = mesh.VertexCount();
    // The extra float keeps the array at one element or more for a mesh without vertices; nothrow
    // turns a lack of memory into the null tested below.
    float* positions = new (std::nothrow) float[size_t(vertices) * 3 + 1];
    if (!positions) {
        mesh.ReleaseBuffer();
        return 0;
    }
    // A vertex that cannot be read becomes the origin, so entry i still belongs to vertex i.
    for (uint32_t i = 0; i < vertices; ++i)
        if (!mesh.GetVertexPosition(int32_t(i), positions + size_t(i) * 3))
            positions[i * 3] = positions[i * 3 + 1] = positions[i * 3 + 2] = 0.0f;
    mesh.ReleaseBuffer();
    instance->cachedPositions = positions;
    instance->cachedPositionCount = vertices;
    return 1;
}

void ModelInstance::FreeVertexPositions(ModelInstance* instance) {
    if (!instance) return;
    delete[] instance->cachedPositions;
    // Clearing both fields lets this run again, since delete[] on null does nothing.
    instance->cachedPositions = nullptr;
    instance->cachedPositionCount = 0;
}

int32_t ModelInstance::ResetVertexFog(ModelInstance* instance) {
    if (!instance || !instance->model) return 1;
    Model* model = instance->model;
    if (!model->recordLists || !model->recordCounts) return 1;
    for (uint32_t slot = 0; slot < model->SlotCount(); ++slot) {
        BufferRecord* records = model->recordLists[slot];
        for (uint32_t r = 0; records && r < model->recordCounts[slot]; ++r) {
            BufferRecord& record = records[r];
            HostExecuteBuffer* buffer = record.handle.Get();
            if (!buffer) continue;
            ExecuteBufferDesc desc;
            if (buffer->Lock(&desc) != kD3dOk) continue;
            const uint32_t size = buffer->Size();
            uint32_t n = 0;
            // The offset is tested first because the unsigned subtraction would wrap. Example:
            // size 1000 and offset 200 leave 800 / 32 = 25 whole vertices, so a vertexCount of 40
            // is cut to 25.
            if (record.vertexOffset <= size) n = (size - record.vertexOffset) / kLitVertexSize;
            if (record.vertexCount < n) n = record.vertexCount;
            if (n > 0)
                ResetExecRecords(buffer->Bytes() + record.vertexOffset, int32_t(n), record.translucent ? 0 : 1);
            buffer->Unlock();
        }
    }
    return 1;
}

}  // namespace velmora
