// Model banks: the distinct placed models of a world, by name and shape
// kind, each with the processed collision shape (a height grid) its
// builder made. The world loader makes three banks (structures, mountains
// and ore, ledges), adds every placed model's lowest-detail buffers, then
// has every entry's shape built; objects then share their entry's shape.
//
// With a cache folder (the world's directory) the shapes and the slicers'
// cuts are kept in cache files there (see model_cache_files.h): a later load
// of the same world reads them instead of building again. A folder that
// cannot be written to leaves the shapes in memory, silently.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/exec/execute_buffer_handle.h"
#include "render/instance/model_instance.h"
#include "world/height_grid.h"
#include "world/outline.h"

namespace velmora {

struct ShapeEntry {
    char name[32] = {};  // the model's name, at most 31 characters
    uint32_t kind = 0;
    // A copy of the instance the entry was made from, placed at its world
    // matrix (no parent).
    std::unique_ptr<ModelInstance> instance;
    const ExecuteBufferHandle* buffer = nullptr;
    // |column 0| x |column 2| of the world matrix: the larger placement
    // of a model wins the entry.
    float scaleKey = 0.0f;
    std::unique_ptr<HeightGrid> shape;  // null until built
};

// How often the banks had to build: grids by an entry's builder, cuts by a
// slicer. A statistic (never reset by the banks) that shows whether a load
// was served from the cache files.
struct ModelBankCounters {
    uint32_t gridsBuilt = 0;
    uint32_t slicesCut = 0;
};
extern ModelBankCounters TheModelBankCounters;

class ModelManager {
public:
    // Builds an entry's shape, or null.
    using ShapeBuilder = std::unique_ptr<HeightGrid> (*)(const ShapeEntry& entry);

    explicit ModelManager(uint32_t owner = 1) : owner_(owner) {}
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    static constexpr size_t kMaxCacheDirectory = 139;
    // The cache folder; null, empty or longer than 139 characters: none.
    int SetName(const char* path);
    const char* Name() const { return directory_.c_str(); }
    // 0 once the shapes are built; otherwise the model enters (or, placed
    // larger, replaces) the entry of its name and kind, and 1.
    int AddModel(const ModelInstance* instance, uint32_t kind, const ExecuteBufferHandle* buffer);
    // The entry index of a name (case ignored) and kind, or -1.
    int32_t FindModel(const char* name, uint32_t kind) const;
    // Every entry's shape: from its cache file when that is sound and
    // current, else from the builder (and then saved). The bank is built then.
    void LoadOrBuildShapes(ShapeBuilder builder);
    // The path of a cache file of this bank ("" without a cache folder).
    std::string CachePath(const std::string& fileName) const;
    // What an entry's shape is made from: name, kind, scale key and the
    // model buffer's vertex positions.
    static uint64_t ShapeFingerprint(const ShapeEntry& entry);
    // Entry i's shape; null for i out of range or not built.
    const HeightGrid* GetShape(int32_t i) const;
    int32_t Count() const { return int32_t(entries_.size()); }
    const ShapeEntry& Entry(int32_t i) const { return entries_[size_t(i)]; }
    bool Built() const { return built_ != 0; }

    // The cut of the placed model at `value`: outlines of the mountain
    // slicer. 1, or 0 when the slicer cannot be made.
    int GetMCollider(ModelInstance* instance, const ExecuteBufferHandle* buffer, float value, OutlineList* out);
    // The outline of a ledge's upward surface. 1, or 0 when the slicer
    // cannot be made.
    int GetPCollider(ModelInstance* instance, const ExecuteBufferHandle* buffer, float value,
                     std::vector<GridPoint>* out);

private:
    uint32_t owner_;
    std::string directory_;
    std::vector<ShapeEntry> entries_;
    uint32_t built_ = 0;
};

// The world matrix of an instance: local x parent, or local.
Matrix4 InstanceWorldMatrix(const ModelInstance& instance);

}  // namespace velmora
