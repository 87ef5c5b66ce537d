/*
 * Keeps one entry for each model name and kind, gives it a height grid from a cache file or a
 * builder, and cuts outlines of single placed models by the same cache scheme. Models are added
 * first; LoadOrBuildShapes then closes the bank, and AddModel refuses from there on. A fingerprint
 * of the inputs goes with each cached result, so that a result made from other inputs can be told
 * apart. Without a cache folder CachePath gives an empty string and the file steps are skipped.
 */
#include "world/model_manager.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <new>

#include "world/model_cache_files.h"
#include "world/model_cache_name.h"
#include "render/model/model_records.h"
#include "world/cache_stamp.h"
#include "world/model_transform.h"
#include "world/outline_builder.h"

namespace velmora {

ModelBankCounters TheModelBankCounters;

namespace {

// What a placed model's cut is made from: the kind of file, the slicing
// value, the placement and the buffer's vertex positions.
uint64_t SliceFingerprint(char kind, float value, const Matrix4& world, const ExecuteBufferHandle* buffer) {
    // The kind goes in first, so an 'm' cut and a 'p' cut of the same model, value and placement
    // get different fingerprints.
    uint64_t h = Fnv1a64Value(uint64_t(uint8_t(kind)), 0xCBF29CE484222325ull);
    h = Fnv1a64(&value, sizeof value, h);
    h = Fnv1a64(world.m, sizeof world.m, h);
    return FingerprintBufferVertices(buffer, h);
}

}  // namespace

Matrix4 InstanceWorldMatrix(const ModelInstance& instance) {
    if (!instance.parent) return instance.local;
    Matrix4 world;
    MultiplyMatrix4x4(&instance.local, instance.parent, &world);
    return world;
}

// Returns 1 even when the path is dropped: 139 characters are kept, 140 leave the bank without a
// cache folder.
int ModelManager::SetName(const char* path) {
    directory_.assign(path ? path : "");
    // A cut path would name some other folder: too long a path gives none.
    if (directory_.size() > kMaxCacheDirectory) directory_.clear();
    return 1;
}

// A result of 1 says only that the bank is still open. A null instance, a failed allocation and a
// smaller duplicate give 1 as well.
int ModelManager::AddModel(const ModelInstance* instance, uint32_t kind, const ExecuteBufferHandle* buffer) {
    if (built_) return 0;
    if (!instance || !instance->model) return 1;
    ShapeEntry candidate;
    const char* name = instance->model->name ? instance->model->name : "";
    // The array starts zeroed and the copy stops at 31 characters, so the terminator stays. Names
    // alike in their first 31 characters share an entry.
    std::strncpy(candidate.name, name, sizeof candidate.name - 1);
    candidate.kind = kind;
    candidate.buffer = buffer;
    candidate.instance.reset(new (std::nothrow) ModelInstance);
    if (!candidate.instance) return 1;
    candidate.instance->model = instance->model;
    candidate.instance->local = InstanceWorldMatrix(*instance);
    candidate.instance->world = candidate.instance->local;
    const float* m = candidate.instance->local.m;
    // A uniform scale of 2 gives 2 x 2 = 4. Column 1 is left out, so stretching a model in world y
    // alone does not change its key.
    candidate.scaleKey = float(std::sqrt(double(m[0]) * m[0] + double(m[4]) * m[4] + double(m[8]) * m[8]) *
                               std::sqrt(double(m[2]) * m[2] + double(m[6]) * m[6] + double(m[10]) * m[10]));
    for (ShapeEntry& e : entries_) {
        if (e.kind != kind || strcasecmp(e.name, candidate.name) != 0) continue;
        // On equal keys the earlier placement stays. A larger one is moved into the same slot, so
        // entry indices do not shift.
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

// Compares at most 31 characters, as stored, so a longer name still finds its shortened entry.
int32_t ModelManager::FindModel(const char* name, uint32_t kind) const {
    if (!name) return -1;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].kind == kind && strncasecmp(entries_[i].name, name, sizeof entries_[i].name - 1) == 0)
            return int32_t(i);
    return -1;
}

std::string ModelManager::CachePath(const std::string& fileName) const {
    if (directory_.empty()) return "";
    const char last = directory_.back();
    return directory_ + (last == '\\' || last == '/' ? "" : "\\") + fileName;
}

uint64_t ModelManager::ShapeFingerprint(const ShapeEntry& entry) {
    uint64_t h = Fnv1a64(entry.name, std::strlen(entry.name), 0xCBF29CE484222325ull);
    h = Fnv1a64Value(entry.kind, h);
    h = Fnv1a64(&entry.scaleKey, sizeof entry.scaleKey, h);
    return FingerprintBufferVertices(entry.buffer, h);
}

// Entries that have a shape are passed over. With a null builder only the cache files are tried;
// the bank counts as built even if some shapes stay null.
void ModelManager::LoadOrBuildShapes(ShapeBuilder builder) {
    for (ShapeEntry& e : entries_) {
        if (e.shape) continue;
        const std::string path = CachePath(BuildShapeCacheName(e.name, e.kind));
        const uint64_t fingerprint = path.empty() ? 0 : ShapeFingerprint(e);
        if (!path.empty()) e.shape = LoadShapeCache(path, fingerprint);
        if (e.shape || !builder) continue;
        // Counts the attempt, whether or not the builder returns a grid.
        ++TheModelBankCounters.gridsBuilt;
        e.shape = builder(e);
        if (e.shape && !path.empty()) SaveShapeCache(path, *e.shape, fingerprint);
    }
    built_ = 1;
}

const HeightGrid* ModelManager::GetShape(int32_t i) const {
    return i >= 0 && size_t(i) < entries_.size() ? entries_[size_t(i)].shape.get() : nullptr;
}

int ModelManager::GetMCollider(ModelInstance* instance, const ExecuteBufferHandle* buffer, float value,
                               OutlineList* out) {
    FreeOutlineList(*out);
    if (!instance || !buffer) return 0;
    // Must come before the slicer is made: the collider reads world positions through the part
    // matrices this sets.
    TransformModelToWorld(instance);
    const Matrix4 world = InstanceWorldMatrix(*instance);
    const std::string path = CachePath(BuildCacheName(world.m, ".m"));
    const uint64_t fingerprint = path.empty() ? 0 : SliceFingerprint('m', value, world, buffer);
    if (!path.empty() && ReadMCache(path, world.m, fingerprint, out) == ModelCacheRead::kOk) return 1;
    std::unique_ptr<MtnCollide> slicer(new (std::nothrow) MtnCollide(world, *buffer));
    if (!slicer) return 0;
    ++TheModelBankCounters.slicesCut;
    // A cut that gives nothing still returns 1 with an empty list, and that empty list is written
    // to the cache too.
    if (!slicer->GetOutlines(value, out, true)) FreeOutlineList(*out);
    slicer.reset();
    if (!path.empty()) WriteMCache(path, world.m, *out, fingerprint);
    return 1;
}

// Takes the same steps as GetMCollider, but with its own slicer, fingerprint kind and file
// extension, and a single outline as the result.
int ModelManager::GetPCollider(ModelInstance* instance, const ExecuteBufferHandle* buffer, float value,
                               std::vector<GridPoint>* out) {
    out->clear();
    if (!instance || !buffer) return 0;
    TransformModelToWorld(instance);
    const Matrix4 world = InstanceWorldMatrix(*instance);
    const std::string path = CachePath(BuildCacheName(world.m, ".p"));
    const uint64_t fingerprint = path.empty() ? 0 : SliceFingerprint('p', value, world, buffer);
    if (!path.empty() && ReadPCache(path, world.m, fingerprint, out) == ModelCacheRead::kOk) return 1;
    std::unique_ptr<InvertedMtnCollide> slicer(new (std::nothrow) InvertedMtnCollide(world, *buffer));
    if (!slicer) return 0;
    ++TheModelBankCounters.slicesCut;
    if (!slicer->GetOutline(value, out, true)) out->clear();
    slicer.reset();
    if (!path.empty()) WritePCache(path, world.m, *out, fingerprint);
    return 1;
}

}  // namespace velmora
