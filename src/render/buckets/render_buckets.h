// The frame's model instances to draw: opaque ones grouped by the model
// slot they come from (one bucket per unit and per effect model slot, made
// on first use), fortresses by team, and translucent ones in three
// depth-sorted lists drawn last, far to near. DrawAll draws and empties
// everything, so the object is refilled every frame.
#pragma once

#include <cstdint>

#include "platform/base/grow_array.h"

namespace velmora {

class HostD3DDevice;
struct Fort;
struct Matrix4;
struct ModelInstance;

constexpr int kUnitBucketCount = 126;
constexpr int kEffectBucketCount = 64;
constexpr int kFortListCount = 4;
// Effect instances of this slot go to sorted list C, drawn last.
constexpr int kLastDrawnEffectSlot = 61;

// An entry of the depth-sorted lists.
struct DepthEntry {
    ModelInstance* instance;
    float depth;  // meaningful only between SortByDepth and the draw
};

class RenderBuckets {
public:
    RenderBuckets();
    ~RenderBuckets();
    RenderBuckets(const RenderBuckets&) = delete;
    RenderBuckets& operator=(const RenderBuckets&) = delete;

    // A unit model instance of unit model slot 0..125: 1, or 0 when a list
    // could not be made or grown, or the slot is outside the table.
    int32_t AddInstance(ModelInstance* instance, int32_t slot);
    // An effect model instance of effect slot 0..63; likewise.
    int32_t AddSortedInstance(ModelInstance* instance, int32_t slot);
    // A fortress, in the list of its team (a team outside 0..3 goes to list 0).
    int32_t AddFort(Fort* fort, uint32_t team);
    // Draws and empties every list (the six steps: fortress matrices, effect
    // buckets, unit buckets, fortresses, then the sorted lists B under the
    // blending states, A and C).
    void DrawAll(HostD3DDevice* device, const Matrix4* matrix);
    // Whether any list holds something the next DrawAll draws (added since
    // the last one, e.g. by the interface after the view was drawn).
    bool Holds() const;
    // Empties every list without drawing: what the last frame of an ended
    // game left for the next DrawAll (the interface's build preview, added
    // after the view was drawn) points at models that game has freed.
    void EmptyAll();

    static void SortByDepth(DepthEntry* entries, uint32_t count, const Matrix4* matrix);
    // -1 when a is deeper (drawn first), 1 when shallower, 0 when equal.
    static int CompareDepthEntries(const void* a, const void* b);

    // 0: no depth sorting; translucent instances go to the ordinary buckets.
    // Set at game start (off only for a software driver without RGB colour).
    uint32_t sortingOn = 0;
    // The texture blend mode list B is drawn with (the display framework's).
    uint32_t textureBlendMode = 0;
    // How instances are drawn; DrawModelInstance unless a test records.
    int32_t (*drawInstance)(ModelInstance* instance, int32_t draw, int32_t top);
    // How fortresses get their drawing matrix and are drawn (seen from the
    // current view's eye): the engine does not know fortresses, so the
    // owner of the buckets installs the fortress code's routines (or a test
    // its recorders). Null: the step is skipped.
    void (*updateFortTransform)(Fort* fort) = nullptr;
    void (*drawFort)(Fort* fort, HostD3DDevice* device) = nullptr;

    GrowArray* UnitBucket(int32_t slot) const { return unitBuckets_ ? unitBuckets_[slot] : nullptr; }
    GrowArray* EffectBucket(int32_t slot) const { return effectBuckets_ ? effectBuckets_[slot] : nullptr; }
    GrowArray* FortList(int32_t team) const { return forts_[team]; }
    GrowArray* SortedA() const { return sortedA_; }
    GrowArray* SortedB() const { return sortedB_; }
    GrowArray* SortedC() const { return sortedC_; }

private:
    bool Translucent(const ModelInstance* instance) const;
    static int32_t AddToBucket(GrowArray** buckets, int32_t slot, ModelInstance* instance);
    static int32_t AddSorted(GrowArray* list, ModelInstance* instance);
    void DrawBuckets(GrowArray** buckets, int32_t count);
    void DrawSorted(GrowArray* list, const Matrix4* matrix);

    GrowArray** unitBuckets_ = nullptr;
    GrowArray** effectBuckets_ = nullptr;
    GrowArray* forts_[kFortListCount] = {};
    GrowArray* sortedA_ = nullptr;
    GrowArray* sortedB_ = nullptr;
    GrowArray* sortedC_ = nullptr;
};

}  // namespace velmora

namespace velmora {
// At game start: depth sorting on unless the driver is a software one whose
// colour model is not RGB, and list B's texture blend mode from the display
// framework's choice (nothing changes without a display). The scene's
// buckets are the view footprint's (scene/footprint/view_footprint.h).
void ConfigureBuckets(RenderBuckets& buckets);
}  // namespace velmora
