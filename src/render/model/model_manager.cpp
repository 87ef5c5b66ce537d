/*
 * Gathers one entry per model name and kind, has a height grid built for each, and separately
 * slices model buffers into outlines. AddModel may add or replace entries until LoadOrBuildShapes
 * closes the set; FindModel then gives the index that GetShape takes. The two collider methods use
 * no entries: each makes a temporary slicer from the instance's world matrix.
 */
#include "render/model/model_manager.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <new>

#include "render/model/model_records.h"
#include "world/model_transform.h"
#include "world/outline_builder.h"

namespace velmora {

Matrix4 InstanceWorldMatrix(const ModelInstance& instance) {
    if (!instance.parent) return instance.local;
    Matrix4 world;
    MultiplyMatrix4x4(&instance.local, instance.parent, &world);
    return world;
}

int ModelManager::SetName(const char* path) {
    directory_.assign(path ? path : "");
    if (directory_.size() > 139) directory_.resize(139);
    return 1;
}

// Returns 0 only once the shapes are built; a skipped, outranked or unallocated entry still
// returns 1.
int ModelManager::AddModel(const ModelInstance* instance, uint32_t kind, const ExecuteBufferHandle* buffer) {
    if (built_) return 0;
    if (!instance || !instance->model) return 1;
    ShapeEntry candidate;
    const char* name = instance->model->name ? instance->model->name : "";
    std::strncpy(candidate.name, name, sizeof candidate.name - 1);
    candidate.kind = kind;
    candidate.buffer = buffer;
    candidate.instance.reset(new (std::nothrow) ModelInstance);
    if (!candidate.instance) return 1;
    candidate.instance->model = instance->model;
    // The copy's local matrix already includes the parent, so the entry does not depend on the
    // caller's instance staying in place.
    candidate.instance->local = InstanceWorldMatrix(*instance);
    candidate.instance->world = candidate.instance->local;
    const float* m = candidate.instance->local.m;
    // Product of the x and z column lengths: scales of 2 in x and 3 in z give 6, whatever the y
    // scale.
    candidate.scaleKey = float(std::sqrt(double(m[0]) * m[0] + double(m[4]) * m[4] + double(m[8]) * m[8]) *
                               std::sqrt(double(m[2]) * m[2] + double(m[6]) * m[6] + double(m[10]) * m[10]));
    for (ShapeEntry& e : entries_) {
        if (e.kind != kind || strcasecmp(e.name, candidate.name) != 0) continue;
        // The larger copy wins and a tie keeps the earlier one. Replacing in place leaves the
        // other entries' indices unchanged.
        if (e.scaleKey >= candidate.scaleKey) return 1;
        e = std::move(candidate);
        return 1;
    }
    try {
        entries_.push_back(std::move(candidate));
    } catch (const std::bad_alloc&) {
    }
    return 1;
}

int32_t ModelManager::FindModel(const char* name, uint32_t kind) const {
    if (!name) return -1;
    // Comparing only as many characters as AddModel stores lets an overlong name still find its
    // shortened entry.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].kind == kind && strncasecmp(entries_[i].name, name, sizeof entries_[i].name - 1) == 0)
            return int32_t(i);
    return -1;
}

// Entries with a shape are left alone, so a second call retries only those without one. Even a
// null builder closes the set.
void ModelManager::LoadOrBuildShapes(ShapeBuilder builder) {
    for (ShapeEntry& e : entries_)
        if (!e.shape && builder) e.shape = builder(e);
    built_ = 1;
}

const HeightGrid* ModelManager::GetShape(int32_t i) const {
    // The range test also takes FindModel's -1, giving null as for an entry without a shape.
    return i >= 0 && size_t(i) < entries_.size() ? entries_[size_t(i)].shape.get() : nullptr;
}

int ModelManager::GetMCollider(ModelInstance* instance, const ExecuteBufferHandle* buffer, float value,
                               OutlineList* out) {
    FreeOutlineList(*out);
    if (!instance || !buffer) return 0;
    TransformModelToWorld(instance);
    std::unique_ptr<MtnCollide> slicer(new (std::nothrow) MtnCollide(InstanceWorldMatrix(*instance), *buffer));
    if (!slicer) return 0;
    // A failed slice still returns 1 with an empty list; 0 means that no slicer could be made.
    if (!slicer->GetOutlines(value, out, true)) FreeOutlineList(*out);
    return 1;
}

int ModelManager::GetPCollider(ModelInstance* instance, const ExecuteBufferHandle* buffer, float value,
                               std::vector<GridPoint>* out) {
    out->clear();
    if (!instance || !buffer) return 0;
    TransformModelToWorld(instance);
    std::unique_ptr<InvertedMtnCollide> slicer(
        new (std::nothrow) InvertedMtnCollide(InstanceWorldMatrix(*instance), *buffer));
    if (!slicer) return 0;
    // Same results as GetMCollider, but a failure may leave points behind, so they are cleared.
    if (!slicer->GetOutline(value, out, true)) out->clear();
    return 1;
}

}  // namespace velmora
