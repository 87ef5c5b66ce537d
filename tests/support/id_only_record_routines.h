// Record routines for tests of the save machinery itself (chunks, scan,
// dispatch, numbering): each record carries only its object's id (in its
// first two bytes; a tree item's after its tag byte), every check accepts, and a restore only puts the object
// back into its list at that id. The real codecs are tested on their own.
#pragma once

#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "platform/base/byte_io.h"
#include "savegame/save_context.h"
#include "savegame/save_link_table.h"
#include "savegame/save_record_routines.h"
#include "unit/moving_object.h"

namespace velmora::test {

inline SaveRecordRoutines IdOnlyRecordRoutines() {
    struct R {
        static int Id(uint16_t id, uint8_t* r, size_t n) {
            if (n < 2) return 0;
            StoreU16LE(r, id);
            return 1;
        }
        static uint16_t IdIn(const uint8_t* r, size_t n) { return n >= 2 ? LoadU16LE(r) : kNoSaveId; }
        static int Accept(const uint8_t*, size_t, const SaveContext*) { return 1; }
    };
    SaveRecordRoutines t{};
    t.packFort = [](const Fort* f, uint8_t* r, size_t n, const SaveContext* c) { return R::Id(c->FortId(f), r, n); };
    t.checkFort = R::Accept;
    t.restoreFort = [](Fort* fort, const uint8_t* r, size_t n, SaveLinkTable* links) {
        links->Register(kSaveKindFort, R::IdIn(r, n), fort);
        UnlinkFort(fort);
        LinkFortAtTail(fort, fort->activeList);
        return 1;
    };
    t.packUnit = [](const FortUnit* u, uint8_t* r, size_t n, const SaveContext* c) { return R::Id(c->UnitId(u), r, n); };
    t.checkUnit = R::Accept;
    t.restoreUnit = [](Fort*, const uint8_t*, size_t, SaveLinkTable*) { return 1; };
    t.packObject = [](const MovingObject* o, uint8_t* r, size_t n, const SaveContext* c) {
        return R::Id(c->ObjectId(o), r, n);
    };
    t.checkObject = R::Accept;
    t.restoreObject = [](MovingObjectList* pool, const uint8_t* r, size_t n, SaveLinkTable* links) {
        MovingObject* object = pool->head;
        object->Activate();
        links->Register(kSaveKindObject, R::IdIn(r, n), object);
        return 1;
    };
    t.packWorldObject = [](const WorldObject* o, uint8_t* r, size_t n, const SaveContext* c) {
        return R::Id(c->WorldObjectId(o), r, n);
    };
    t.checkWorldObject = R::Accept;
    t.restoreWorldObject = [](WorldObject* o, const uint8_t* r, size_t n, SaveLinkTable* links) {
        links->Register(kSaveKindWorldObject, R::IdIn(r, n), o);
        return 1;
    };
    // A tree item's id sits after its tag byte.
    t.packTreeItem = [](MenuTreeItem* i, uint8_t* r, size_t n, const SaveContext* c) {
        return n >= 3 ? R::Id(c->TreeItemId(i), r + 1, n - 1) : 0;
    };
    t.checkTreeItem = R::Accept;
    t.restoreTreeItem = [](const uint8_t*, size_t, SaveLinkTable*) { return 1; };
    t.packView = [](const PlayerView*, uint8_t*, size_t, const SaveContext*) { return 1; };
    t.checkView = R::Accept;
    t.restoreView = [](PlayerView*, const uint8_t*, size_t, SaveLinkTable*) { return 1; };
    t.packScript = [](const ScriptVM*, uint8_t*, size_t, const SaveContext*) { return 1; };
    t.checkScript = R::Accept;
    t.restoreScript = [](ScriptVM*, const uint8_t*, size_t, SaveLinkTable*) { return 1; };
    return t;
}

}  // namespace velmora::test
