/*
 * Takes down what a test run built, in order: fortresses, moving-object pools, then the loaded
 * world. FreeLoadedWorld is the last part and can also be called alone.
 */
#include "support/fort/world_run_end.h"

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/session_pools.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "scene/footprint/view_footprint.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/sector_maps.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora::test {

void FreeLoadedWorld() {
    ClearSectorMaps();
    FreeWorld();
    for (StructureHealth* health : StructureHealthRecords) delete health;
    // Emptied after the deletes, so a second call finds no freed record to delete again.
    StructureHealthRecords.clear();
    FreeModelTable(WorldModelTable, kWorldModelCount);
    for (ModelSlot& s : WorldModelBank) s = ModelSlot{};
    ModelTypeCount = 0;
    WorldDirectory.clear();
}

void EndWorldRun() {
    // ResetFort returns the fortress to go on with, so the loop never follows a link of one
    // already reset.
    for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        // The lists are emptied along with their pool, so none keeps pointing into freed objects.
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
    FreeLoadedWorld();
    TheViewFootprint.Reset();
    TickIndex = 0;
}

}  // namespace velmora::test
