/*
 * Collects a frame's instances and fortresses and draws them in a fixed order. The Add methods
 * route each item to a bucket, a team list or a depth-sorted list; DrawAll walks these, sorts
 * where needed and sets the counts back to 0 while keeping the storage. Items are held by pointer,
 * so what was added must stay alive until DrawAll or EmptyAll. Call ConfigureBuckets before
 * adding, because sortingOn is read at the moment an instance is added.
 */
#include "render/buckets/render_buckets.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "render/framework/d3d_app.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/model_instance.h"
#include "render/math/matrix4.h"
#include "render/model/model_records.h"

namespace velmora {

namespace {
constexpr uint32_t kPointerSize = sizeof(void*);

bool Append(GrowArray* array, const void* element) { return GrowArray::Insert(array, element, -1) == 1; }

uint8_t* At(GrowArray* array, int32_t i) { return static_cast<uint8_t*>(ArrayAt(array, i)); }

// Count 0, the used storage cleared first when the zero-fill flag is set;
// the storage stays for the next frame.
void Empty(GrowArray* array) {
    if (array->zeroFill && array->count > 0) std::memset(array->data, 0, size_t(array->count) * array->elementSize);
    array->count = 0;
}

// The trailing () sets each slot to null, which AddToBucket takes to mean not yet created. Without
// memory the result is null rather than an exception, so the table itself is tested before use.
GrowArray** NewBucketTable(int32_t count) {
    return new (std::nothrow) GrowArray*[size_t(count)]();
}
}  // namespace

RenderBuckets::RenderBuckets()
    : drawInstance(&DrawModelInstance) {
    unitBuckets_ = NewBucketTable(kUnitBucketCount);
    effectBuckets_ = NewBucketTable(kEffectBucketCount);
    for (GrowArray*& list : forts_) list = GrowArray::Create(kPointerSize, 16, 4, true);
    sortedA_ = GrowArray::Create(sizeof(DepthEntry), 32, 8, true);
    sortedB_ = GrowArray::Create(sizeof(DepthEntry), 64, 8, true);
    sortedC_ = GrowArray::Create(sizeof(DepthEntry), 16, 4, true);
}

RenderBuckets::~RenderBuckets() {
    for (int32_t i = 0; unitBuckets_ && i < kUnitBucketCount; ++i) GrowArray::Destroy(unitBuckets_[i]);
    for (int32_t i = 0; effectBuckets_ && i < kEffectBucketCount; ++i) GrowArray::Destroy(effectBuckets_[i]);
    delete[] unitBuckets_;
    delete[] effectBuckets_;
    for (GrowArray* list : forts_) GrowArray::Destroy(list);
    GrowArray::Destroy(sortedA_);
    GrowArray::Destroy(sortedB_);
    GrowArray::Destroy(sortedC_);
}

bool RenderBuckets::Translucent(const ModelInstance* instance) const {
    return sortingOn && instance && instance->model && instance->model->translucent;
}

int32_t RenderBuckets::AddToBucket(GrowArray** buckets, int32_t slot, ModelInstance* instance) {
    // A null instance counts as success and stores nothing; 0 is left for a missing table or a
    // list that could not be made or grown.
    if (!instance) return 1;
    if (!buckets) return 0;
    if (!buckets[slot]) buckets[slot] = GrowArray::Create(kPointerSize, 16, 8, false);
    if (!buckets[slot]) return 0;
    // Passes the address of the local pointer because the stored element is the pointer itself,
    // kPointerSize bytes.
    return Append(buckets[slot], &instance) ? 1 : 0;
}

int32_t RenderBuckets::AddSorted(GrowArray* list, ModelInstance* instance) {
    if (!list) return 0;
    // Depth 0 is a placeholder: SortByDepth fills it in, and a list with a single entry is drawn
    // without it.
    const DepthEntry entry{instance, 0.0f};
    return Append(list, &entry) ? 1 : 0;
}

int32_t RenderBuckets::AddInstance(ModelInstance* instance, int32_t slot) {
    if (slot < 0 || slot >= kUnitBucketCount) return 0;
    if (Translucent(instance)) return AddSorted(sortedA_, instance);
    return AddToBucket(unitBuckets_, slot, instance);
}

int32_t RenderBuckets::AddSortedInstance(ModelInstance* instance, int32_t slot) {
    if (slot < 0 || slot >= kEffectBucketCount) return 0;
    if (Translucent(instance)) return AddSorted(slot == kLastDrawnEffectSlot ? sortedC_ : sortedB_, instance);
    return AddToBucket(effectBuckets_, slot, instance);
}

int32_t RenderBuckets::AddFort(Fort* fort, uint32_t team) {
    if (!fort) return 1;
    // team is unsigned, so a -1 passed in turns into a huge value and lands in list 0 as well.
    GrowArray* list = forts_[team < uint32_t(kFortListCount) ? team : 0];
    return list && Append(list, &fort) ? 1 : 0;
}

void RenderBuckets::DrawBuckets(GrowArray** buckets, int32_t count) {
    for (int32_t slot = 0; buckets && slot < count; ++slot) {
        GrowArray* bucket = buckets[slot];
        if (!bucket) continue;
        for (uint32_t i = 0; i < uint32_t(bucket->count); ++i) {
            ModelInstance* instance;
            std::memcpy(&instance, At(bucket, int32_t(i)), sizeof instance);
            drawInstance(instance, 1, 0);
        }
        Empty(bucket);
    }
}

void RenderBuckets::DrawSorted(GrowArray* list, const Matrix4* matrix) {
    // Reads the storage directly as an array of DepthEntry. The list must not be null, which
    // DrawAll checks before calling.
    auto* entries = reinterpret_cast<DepthEntry*>(list->data);
    for (uint32_t i = 0; i < uint32_t(list->count); ++i) drawInstance(entries[i].instance, 1, 0);
    Empty(list);
    (void)matrix;
}

bool RenderBuckets::Holds() const {
    const auto holds = [](const GrowArray* list) { return list && list->count > 0; };
    for (int32_t i = 0; unitBuckets_ && i < kUnitBucketCount; ++i)
        if (holds(unitBuckets_[i])) return true;
    for (int32_t i = 0; effectBuckets_ && i < kEffectBucketCount; ++i)
        if (holds(effectBuckets_[i])) return true;
    for (const GrowArray* list : forts_)
        if (holds(list)) return true;
    return holds(sortedA_) || holds(sortedB_) || holds(sortedC_);
}

void RenderBuckets::EmptyAll() {
    for (int32_t i = 0; unitBuckets_ && i < kUnitBucketCount; ++i)
        if (unitBuckets_[i]) Empty(unitBuckets_[i]);
    for (int32_t i = 0; effectBuckets_ && i < kEffectBucketCount; ++i)
        if (effectBuckets_[i]) Empty(effectBuckets_[i]);
    for (GrowArray* list : forts_)
        if (list) Empty(list);
    for (GrowArray* list : {sortedA_, sortedB_, sortedC_})
        if (list) Empty(list);
}

void RenderBuckets::DrawAll(HostD3DDevice* device, const Matrix4* matrix) {
    // All fortress matrices are updated before the first draw call. The lists keep their contents
    // here, because the drawing pass further down needs them and empties them.
    for (GrowArray* list : forts_) {
        for (uint32_t i = 0; list && i < uint32_t(list->count); ++i) {
            Fort* fort;
            std::memcpy(&fort, At(list, int32_t(i)), sizeof fort);
            if (updateFortTransform) updateFortTransform(fort);
        }
    }
    DrawBuckets(effectBuckets_, kEffectBucketCount);
    DrawBuckets(unitBuckets_, kUnitBucketCount);
    for (GrowArray* list : forts_) {
        if (!list) continue;
        for (uint32_t i = 0; i < uint32_t(list->count); ++i) {
            Fort* fort;
            std::memcpy(&fort, At(list, int32_t(i)), sizeof fort);
            if (drawFort) drawFort(fort, device);
        }
        Empty(list);
    }
    auto sortIfMany = [matrix](GrowArray* list) {
        // A single entry needs no order, so matrix is read only when a list holds two or more; it
        // must not be null then.
        if (list->count > 1) SortByDepth(reinterpret_cast<DepthEntry*>(list->data), uint32_t(list->count), matrix);
    };
    if (sortedB_ && sortedB_->count) {
        sortIfMany(sortedB_);
        if (device) {
            device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
            device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
            device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, textureBlendMode);
            // Depth writes go off so that one blended surface does not hide another drawn after
            // it; depth testing is not touched here. The blend factors mix by source alpha: at
            // alpha 0.25 the result is a quarter source and three quarters background.
            device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
        }
        DrawSorted(sortedB_, matrix);
        if (device) {
            // Puts unblended drawing and depth writes back, since lists A and C follow and set no
            // states of their own.
            device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL);
            device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
            device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
            device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
            device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
        }
    }
    for (GrowArray* list : {sortedA_, sortedC_}) {
        if (!list || !list->count) continue;
        sortIfMany(list);
        DrawSorted(list, matrix);
    }
}

void RenderBuckets::SortByDepth(DepthEntry* entries, uint32_t count, const Matrix4* m) {
    for (uint32_t i = 0; i < count; ++i) {
        ModelInstance* instance = entries[i].instance;
        float x = 0, y = 0, z = 0;
        if (instance) {
            const Matrix4* placed = &instance->local;
            if (instance->parent) {
                // Refreshes instance->world as a side effect. Without a parent, local already is
                // the placement and world is left alone.
                MultiplyMatrix4x4(&instance->local, instance->parent, &instance->world);
                placed = &instance->world;
            }
            x = placed->m[12], y = placed->m[13], z = placed->m[14];
        }
        // Transforms the position as a row vector and divides by w. With m[10] = 1, m[11] = 1,
        // m[14] = -1 and the other terms 0, z = 2 gives 1 / 2 = 0.5 and z = 4 gives 3 / 4 = 0.75,
        // so the second is drawn first.
        const float w = x * m->m[3] + y * m->m[7] + z * m->m[11] + m->m[15];
        entries[i].depth = (x * m->m[2] + y * m->m[6] + z * m->m[10] + m->m[14]) * (1.0f / w);
    }
    // qsort promises no order among equal depths, so such entries may come out either way round.
    std::qsort(entries, count, sizeof(DepthEntry), &CompareDepthEntries);
}

void ConfigureBuckets(RenderBuckets& buckets) {
    const D3DAppInfo* info = D3DAppGetInfo();
    if (!info) return;
    const bool ramp = !info->driver.hardware && info->driver.desc.colorModel != D3DCOLOR_RGB;
    buckets.sortingOn = ramp ? 0 : 1;
    buckets.textureBlendMode = info->TextureBlendMode;
}

int RenderBuckets::CompareDepthEntries(const void* a, const void* b) {
    const float da = static_cast<const DepthEntry*>(a)->depth;
    const float db = static_cast<const DepthEntry*>(b)->depth;
    // Compared rather than subtracted: a difference such as 0.75 - 0.5 would become 0 when turned
    // into the int result.
    if (da > db) return -1;
    if (da < db) return 1;
    return 0;
}

}  // namespace velmora
