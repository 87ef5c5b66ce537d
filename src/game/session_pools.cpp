/*
 * Allocates a session's fortresses and moving objects up front and keeps a pointer to each in a
 * registry, at the slot matching its pool index. Each object is built with the addresses of its
 * active and free lists, so it can move between them without new allocation. Teardown has two
 * steps: the elements first, then the holder that lists them.
 */
#include "game/session_pools.h"

#include <cstdlib>

#include "fort/fort.h"
#include "unit/moving_object.h"
#include "unit/unit_drops.h"

namespace velmora {

GrowArrayHolder* FortRegistry = nullptr;
GrowArrayHolder* MovingObjectRegistries[3] = {nullptr, nullptr, nullptr};

namespace {
constexpr uint32_t kRegistryGrowBy = 16;

void Register(GrowArrayHolder* holder, void* item, int32_t index) {
    // The array's elements are pointers, so the address of the pointer is passed, not the object.
    // Without a holder the object still exists in its lists but has no registry slot.
    if (holder) GrowArray::Insert(holder->array, &item, index);
}
}  // namespace

GrowArrayHolder* CreateGrowArrayHolder(uint32_t capacity) {
    GrowArray* array = GrowArray::Create(sizeof(void*), capacity, kRegistryGrowBy, 0);
    if (!array) return nullptr;
    auto* holder = new GrowArrayHolder;
    holder->array = array;
    holder->owner = 1;
    return holder;
}

void DestroyGrowArrayHolder(GrowArrayHolder** holder) {
    if (!*holder) return;
    GrowArray::Destroy((*holder)->array);
    delete *holder;
    *holder = nullptr;
}

void CreateFortPool() {
    // Both lists must be emptied before the first constructor runs, since each fortress is given
    // their addresses.
    TheFortList = FortList{};
    TheFortFreeList = FortList{};
    FortRegistry = CreateGrowArrayHolder(kFortPoolSize);
    for (int32_t i = 0; i < kFortPoolSize; ++i) {
        Fort* fort = new Fort(&TheFortList, &TheFortFreeList);
        fort->index = i;
        Register(FortRegistry, fort, i);
    }
}

void CreateMovingObjectPools() {
    // Small resource drops saved up in an earlier game do not carry over.
    ResetResourceDropAccumulators();
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        ActiveObjects[n] = MovingObjectList{};
        FreeObjects[n] = MovingObjectList{};
        MovingObjectRegistries[n] = CreateGrowArrayHolder(uint32_t(kMovingObjectPoolSizes[n]));
        for (int32_t i = 0; i < kMovingObjectPoolSizes[n]; ++i) {
            auto* o = new MovingObject(&ActiveObjects[n], &FreeObjects[n]);
            o->poolIndex = i;
            Register(MovingObjectRegistries[n], o, i);
        }
    }
}

void DeleteFortArray(GrowArrayHolder* holder) {
    // Frees the elements only. DestroyGrowArrayHolder frees the array without touching what its
    // slots point to, so it has to come after this.
    if (!holder || !holder->owner) return;
    for (int32_t i = 0; i < holder->Count(); ++i) {
        Fort* fort = holder->At<Fort>(i);
        if (!fort) continue;
        fort->Release();
        delete fort;
    }
}

}  // namespace velmora
