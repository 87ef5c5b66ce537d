// Model banks: the distinct placed models of a world, by name and shape
// kind, each with the processed collision shape (a height grid) its
// builder made. The world loader makes three banks (structures, mountains
// and ore, ledges), adds every placed model's lowest-detail buffers, then
// has every entry's shape built; objects then share their entry's shape.
//
// This version keeps everything in memory: no cache files are read or
// written.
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

class ModelManager {
public:
    // Builds an entry's shape, or null.
    using ShapeBuilder = std::unique_ptr<HeightGrid> (*)(const ShapeEntry& entry);

    explicit ModelManager(uint32_t owner = 1) : owner_(owner) {}
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    // The cache folder (at most 139 characters kept); null or empty: none.
    int SetName(const char* path);
    const char* Name() const { return directory_.c_str(); }
    // 0 once the shapes are built; otherwise the model enters (or, placed
    // larger, replaces) the entry of its name and kind, and 1.
    int AddModel(const ModelInstance* instance, uint32_t kind, const ExecuteBufferHandle* buffer);
    // The entry index of a name (case ignored) and kind, or -1.
    int32_t FindModel(const char* name, uint32_t kind) const;
    // Builds every entry's shape with the builder; the bank is built then.
    void LoadOrBuildShapes(ShapeBuilder builder);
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
