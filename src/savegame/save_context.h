// One save, scan or load: the header record, the object counts and the
// ids of the tree roots and the interface's world-object slots. While a
// save is written it also answers, for any saved object, the id it was
// numbered with (kNoSaveId for an object that is not saved, or none);
// records store those ids, never addresses.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "savegame/save_header_record.h"

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;
struct WorldObject;
class MenuTreeItem;

enum SaveKind : int {
    kSaveKindFort = 0,
    kSaveKindObject = 1,
    kSaveKindUnit = 2,
    kSaveKindWorldObject = 3,
    kSaveKindTreeItem = 4,
    kSaveKindCount = 5,
};

struct SaveContext {
    SaveHeaderRecord header;
    uint32_t fortCount = 0;
    uint32_t unitCount = 0;
    uint32_t objectCount = 0;
    uint32_t worldObjectCount = 0;
    uint32_t treeItemCount = 0;
    uint16_t treeRoots[kSaveTreeRootCount] = {kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId};
    uint16_t objectSlots[kSaveObjectSlotCount] = {kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId,
                                                   kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId};

    // The numbering of a save being written, per kind.
    std::unordered_map<const void*, uint16_t> ids[kSaveKindCount];

    uint16_t IdOf(SaveKind kind, const void* object) const;
    uint16_t FortId(const Fort* f) const { return IdOf(kSaveKindFort, f); }
    uint16_t UnitId(const FortUnit* u) const { return IdOf(kSaveKindUnit, u); }
    uint16_t ObjectId(const MovingObject* o) const { return IdOf(kSaveKindObject, o); }
    uint16_t WorldObjectId(const WorldObject* o) const { return IdOf(kSaveKindWorldObject, o); }
    uint16_t TreeItemId(const MenuTreeItem* i) const { return IdOf(kSaveKindTreeItem, i); }
};

// The save or load in progress (null between them).
extern SaveContext* CurrentSaveContext;

}  // namespace velmora
