/*
 * Walks the running game and gives each object to be saved a small number, then copies those
 * numbers and the global game settings into the save header. PrepareSave fills the context's
 * address-to-id maps, counts, root ids and slot ids. WriteSaveHeader takes the counts and ids from
 * that context, so it has to run second. The walking order decides the ids, so a loader must
 * rebuild objects in the same order for references to match.
 */
#include "savegame/prepare_save.h"

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/simulation_frame.h"
#include "gameui/radar/nav_points.h"
#include "gameui/tree/tree_state.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "world/world_model.h"
#include "savegame/world_object_save_record.h"

namespace velmora {

namespace {
// The position in this table is the index used for treeRoots in the context and header, and also
// sets the order in which the trees are numbered.
constexpr int kSavedRoots[kSaveTreeRootCount] = {kFortsRoot, kBuildingListRoot, kJewelRoot,
                                                 kCommandButtonRoot, kLowerCommandRoot, kInfoButtonRoot};

// Returns the value before the increment, so ids start at 0 and the counter ends as the count:
// three fortresses get 0, 1 and 2 and leave 3.
uint16_t Next(uint32_t& counter) { return uint16_t(counter++); }

// The counter belongs to the caller, so ids run on from one list to the next.
void NumberObjects(SaveContext& c, const MovingObjectList& list, uint32_t& counter) {
    for (MovingObject* o = list.head; o; o = o->next) c.ids[kSaveKindObject][o] = Next(counter);
}

// Copies the id already held by each item instead of counting, so NumberSubtree has to run on the
// root first. Siblings of the root itself are not followed.
void NumberTree(SaveContext& c, MenuTreeItem* item) {
    c.ids[kSaveKindTreeItem][item] = uint16_t(item->id);
    for (MenuTreeItem* child = item->firstChild; child; child = child->next) NumberTree(c, child);
}
}  // namespace

MenuTreeItem** SavedTreeRootSlot(int index) { return &MenuTreeRoots[kSavedRoots[index]]; }

void PrepareSave(SaveContext& c) {
    // Entries of an earlier save would otherwise remain, keyed by addresses that may since have
    // been freed or reused.
    for (auto& map : c.ids) map.clear();
    uint32_t forts = 0, units = 0, objects = 0, worldObjects = 0;
    for (Fort* f = TheFortList.first; f; f = f->next) c.ids[kSaveKindFort][f] = Next(forts);
    // Empty array entries use up no id: a fortress holding a unit, a null and a unit takes 0 and
    // 1, and the next fortress starts at 2.
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (!f->units) continue;
        for (int i = 0; i < f->units->count; ++i)
            if (f->units->data[i]) c.ids[kSaveKindUnit][f->units->data[i]] = Next(units);
    }
    for (Fort* f = TheFortList.first; f; f = f->next) NumberObjects(c, f->activeObjects, objects);
    for (const MovingObjectList& list : ActiveObjects) NumberObjects(c, list, objects);
    // The cursor carries the position of the walk from the first call to the following ones.
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kSavedWorldObjectKind, &cursor); o;
         o = NextWorldObject(kSavedWorldObjectKind, &cursor, o))
        c.ids[kSaveKindWorldObject][o] = Next(worldObjects);
    int32_t treeCounter = 0;
    for (int r = 0; r < kSaveTreeRootCount; ++r) {
        MenuTreeItem* root = *SavedTreeRootSlot(r);
        if (!root) continue;
        root->NumberSubtree(&treeCounter);
        NumberTree(c, root);
    }
    c.fortCount = forts;
    c.unitCount = units;
    c.objectCount = objects;
    c.worldObjectCount = worldObjects;
    c.treeItemCount = uint32_t(treeCounter);
    // Needs the finished maps, since it looks the ids up; an empty root or slot yields kNoSaveId.
    for (int r = 0; r < kSaveTreeRootCount; ++r) c.treeRoots[r] = c.TreeItemId(*SavedTreeRootSlot(r));
    for (int s = 0; s < kSaveObjectSlotCount; ++s) c.objectSlots[s] = c.WorldObjectId(TheNavPoints.slots[s]);
}

void WriteSaveHeader(SaveContext& c) {
    SaveHeaderRecord& h = c.header;
    h.world = uint8_t(CurrentWorld);
    h.missionScript = uint8_t(MissionScriptNumber);
    h.mission = uint8_t(CurrentMission);
    h.gameSetting = uint8_t(GameParameterWord);
    h.gameKind = uint8_t(GameKind);
    h.networkGame = NetworkGameFlag;
    h.setupGame = SetupGameFlag;
    h.fogMode = uint8_t(WorldFogMode);
    h.fortCount = uint8_t(c.fortCount);
    h.unitCount = uint16_t(c.unitCount);
    h.objectCount = uint16_t(c.objectCount);
    h.worldObjectCount = uint16_t(c.worldObjectCount);
    h.treeItemCount = uint16_t(c.treeItemCount);
    for (int r = 0; r < kSaveTreeRootCount; ++r) h.treeRoots[r] = c.treeRoots[r];
    for (int s = 0; s < kSaveObjectSlotCount; ++s) {
        h.objectSlots[s] = c.objectSlots[s];
        // The inner cast keeps the sign, so a state byte of 0xFF is stored as -1 and not 255.
        h.slotStates[s] = int16_t(int8_t(TheNavPoints.visited[s]));
    }
    h.markedItem = int16_t(TreeMarkedItem);
    // A game loaded but not yet stepped stands at the time it will resume
    // at, not at the clock's.
    h.gameTime = ClockResyncFlag ? uint32_t(GameTimeOffset) : TheGameClock.Now();
    // Pointer subtraction gives the current view's index in the array; 0 stands in when there is
    // no array or no current view.
    h.view = (PlayerViews && CurrentPlayerView) ? uint8_t(CurrentPlayerView - PlayerViews) : 0;
}

}  // namespace velmora
