// The record routines the save machinery calls, one row of three plain
// function pointers per record kind:
//
//   pack    (object, record, size, context)  -> 1 when the record was filled
//   check   (record, size, context)          -> 1 when the record may be restored
//   restore (target, record, size, links)    -> 1 when the object was rebuilt
//
// `record` is a scratch buffer of exactly the kind's record size, zeroed
// before every record; `context` is the SaveContext of the save (pack: the
// ids of every saved object) or of the scan (check: the header's counts);
// `links` is the load's SaveLinkTable, where restore registers the rebuilt
// object at its saved id and resolves the ids it holds. The targets:
//
//   fort         a free fortress taken from the pool     (14543 bytes)
//   unit         the fortress the unit stands on         (1146 bytes)
//   object       the pool (free list) the object comes from (298 bytes)
//   worldObject  the next world object of kind 6         (114 bytes)
//   treeItem     none: restore makes the item            (237 bytes)
//   view         the player view of the record's index   (154 bytes)
//   script       the mission's script machine            (4833 bytes)
//
// TheSaveRecordRoutines starts as RecordCodecRoutines(): each kind's
// record codec, reached through SaveLinkRefs. Tests may replace entries
// by assigning the pointers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;
struct MovingObjectList;
struct WorldObject;
class PlayerView;
class MenuTreeItem;
class ScriptVM;
struct SaveContext;
class SaveLinkTable;

using SaveCheckRoutine = int (*)(const uint8_t* record, size_t size, const SaveContext* context);

struct SaveRecordRoutines {
    int (*packFort)(const Fort* fort, uint8_t* record, size_t size, const SaveContext* context);
    SaveCheckRoutine checkFort;
    int (*restoreFort)(Fort* fort, const uint8_t* record, size_t size, SaveLinkTable* links);

    int (*packUnit)(const FortUnit* unit, uint8_t* record, size_t size, const SaveContext* context);
    SaveCheckRoutine checkUnit;
    int (*restoreUnit)(Fort* fort, const uint8_t* record, size_t size, SaveLinkTable* links);

    int (*packObject)(const MovingObject* object, uint8_t* record, size_t size, const SaveContext* context);
    SaveCheckRoutine checkObject;
    int (*restoreObject)(MovingObjectList* pool, const uint8_t* record, size_t size, SaveLinkTable* links);

    int (*packWorldObject)(const WorldObject* object, uint8_t* record, size_t size, const SaveContext* context);
    SaveCheckRoutine checkWorldObject;
    int (*restoreWorldObject)(WorldObject* object, const uint8_t* record, size_t size, SaveLinkTable* links);

    int (*packTreeItem)(MenuTreeItem* item, uint8_t* record, size_t size, const SaveContext* context);
    SaveCheckRoutine checkTreeItem;
    int (*restoreTreeItem)(const uint8_t* record, size_t size, SaveLinkTable* links);

    int (*packView)(const PlayerView* view, uint8_t* record, size_t size, const SaveContext* context);
    SaveCheckRoutine checkView;
    int (*restoreView)(PlayerView* view, const uint8_t* record, size_t size, SaveLinkTable* links);

    int (*packScript)(const ScriptVM* machine, uint8_t* record, size_t size, const SaveContext* context);
    SaveCheckRoutine checkScript;
    int (*restoreScript)(ScriptVM* machine, const uint8_t* record, size_t size, SaveLinkTable* links);
};

// The codecs of every record kind.
SaveRecordRoutines RecordCodecRoutines();

// The routines every save and load uses.
extern SaveRecordRoutines TheSaveRecordRoutines;

}  // namespace velmora
