/*
 * Sets a model's part matrices by running the draw routine under temporary global settings, either
 * for its real placement or for an identity one, and walks the vertices of its lowest level. The
 * walk sets no matrices itself: it reads positions through those the last transform left, so the
 * caller must run the wanted transform first.
 */
#include "world/model_transform.h"

#include "render/exec/exec_mesh.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/lod_object.h"
#include "render/instance/model_instance.h"
#include "render/math/view_matrices.h"
#include "render/model/model_records.h"

namespace velmora {

namespace {

// Updates the part matrices of the lowest level (forced level 0, variant 0)
// and of the finest level, as the view stands.
void UpdatePartMatrices(ModelInstance* instance) {
    // These globals steer all drawing, so they are saved here and put back after both calls;
    // otherwise level 0 would stay forced for later drawing.
    const uint8_t byDistance = LodByDistance;
    const int32_t lod = ForcedLodIndex, variant = ForcedLodVariant;
    LodByDistance = 0;
    ForcedLodIndex = 0;
    ForcedLodVariant = 0;
    DrawModelInstance(instance, 0, 0);
    DrawModelInstance(instance, 0, 1);
    LodByDistance = byDistance;
    ForcedLodIndex = lod;
    ForcedLodVariant = variant;
}

}  // namespace

void TransformModelToWorld(ModelInstance* instance) {
    if (!instance || !instance->model) return;
    const Matrix4 view = ViewMatrix;
    // With the camera's matrix left in place, the part matrices would give view-space positions
    // instead of world-space ones.
    ViewMatrix = kIdentityMatrix4;
    UpdatePartMatrices(instance);
    ViewMatrix = view;
}

void TransformModelLocal(ModelInstance* instance) {
    if (!instance || !instance->model) return;
    const Matrix4 view = ViewMatrix, local = instance->local;
    const Matrix4* parent = instance->parent;
    ViewMatrix = kIdentityMatrix4;
    instance->local = kIdentityMatrix4;
    // The parent has to go too, or its placement would still enter the matrices. Local and parent
    // are put back afterwards, while the part matrices stay in model space until the next
    // transform.
    instance->parent = nullptr;
    UpdatePartMatrices(instance);
    instance->local = local;
    instance->parent = parent;
    ViewMatrix = view;
}

BufferRecord* LowestDetailRecords(const Model* model, uint32_t* count) {
    *count = 0;
    if (!model || model->SlotCount() == 0 || !model->recordLists || !model->recordCounts) return nullptr;
    BufferRecord* list = model->recordLists[0];
    *count = list ? model->recordCounts[0] : 0;
    return list;
}

int64_t ForEachLowestDetailVertex(const Model* model, const std::function<void(float, float, float)>& visit) {
    uint32_t count = 0;
    BufferRecord* records = LowestDetailRecords(model, &count);
    int64_t visited = 0;
    for (uint32_t r = 0; r < count; ++r) {
        HostExecuteBuffer* buffer = records[r].handle.Get();
        if (!buffer) continue;
        ExecMesh mesh;
        mesh.Attach(buffer);
        for (uint32_t i = 0; i < mesh.VertexCount(); ++i) {
            float p[3];
            // A failed read gives up the rest of this buffer only; the next record is still
            // walked, and the result counts just the vertices passed to visit.
            if (!mesh.GetVertexPosition(int32_t(i), p)) break;
            visit(p[0], p[1], p[2]);
            ++visited;
        }
    }
    return visited;
}

}  // namespace velmora
