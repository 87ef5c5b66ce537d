#include "savegame/save_record_routines.h"

#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "platform/base/byte_io.h"
#include "savegame/save_context.h"
#include "savegame/save_link_table.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

// The stand-in records carry only the object's id, in their first two
// bytes, so that a load can put each object back at its id.
int PackId(uint16_t id, uint8_t* record, size_t size) {
    if (size < 2) return 0;
    StoreU16LE(record, id);
    return 1;
}
uint16_t RecordId(const uint8_t* record, size_t size) { return size >= 2 ? LoadU16LE(record) : kNoSaveId; }

int Accept(const uint8_t*, size_t, const SaveContext*) { return 1; }

int PackFort(const Fort* f, uint8_t* r, size_t n, const SaveContext* c) { return PackId(c->FortId(f), r, n); }
int PackUnit(const FortUnit* u, uint8_t* r, size_t n, const SaveContext* c) { return PackId(c->UnitId(u), r, n); }
int PackObject(const MovingObject* o, uint8_t* r, size_t n, const SaveContext* c) {
    return PackId(c->ObjectId(o), r, n);
}
int PackWorldObject(const WorldObject* o, uint8_t* r, size_t n, const SaveContext* c) {
    return PackId(c->WorldObjectId(o), r, n);
}
int PackTreeItem(MenuTreeItem* i, uint8_t* r, size_t n, const SaveContext* c) {
    return PackId(c->TreeItemId(i), r, n);
}
int PackNothing(const void*, uint8_t*, size_t, const SaveContext*) { return 1; }

// A stand-in fortress comes back into play from an empty fortress record.
int RestoreFort(Fort* fort, const uint8_t* r, size_t n, SaveLinkTable* links) {
    links->Store(kSaveKindFort, RecordId(r, n), fort);
    UnlinkFort(fort);
    LinkFortAtTail(fort, fort->activeList);
    return 1;
}
int RestoreUnit(Fort*, const uint8_t*, size_t, SaveLinkTable*) { return 1; }
int RestoreObject(MovingObject* object, const uint8_t* r, size_t n, SaveLinkTable* links) {
    object->Activate();
    links->Store(kSaveKindObject, RecordId(r, n), object);
    return 1;
}
int RestoreWorldObject(WorldObject* object, const uint8_t* r, size_t n, SaveLinkTable* links) {
    links->Store(kSaveKindWorldObject, RecordId(r, n), object);
    return 1;
}
int RestoreTreeItem(const uint8_t*, size_t, SaveLinkTable*) { return 1; }
int RestoreView(PlayerView*, const uint8_t*, size_t, SaveLinkTable*) { return 1; }
int RestoreScript(ScriptVM*, const uint8_t*, size_t, SaveLinkTable*) { return 1; }

}  // namespace

SaveRecordRoutines StandInSaveRecordRoutines() {
    SaveRecordRoutines t{};
    t.packFort = PackFort;
    t.checkFort = Accept;
    t.restoreFort = RestoreFort;
    t.packUnit = PackUnit;
    t.checkUnit = Accept;
    t.restoreUnit = RestoreUnit;
    t.packObject = PackObject;
    t.checkObject = Accept;
    t.restoreObject = RestoreObject;
    t.packWorldObject = PackWorldObject;
    t.checkWorldObject = Accept;
    t.restoreWorldObject = RestoreWorldObject;
    t.packTreeItem = PackTreeItem;
    t.checkTreeItem = Accept;
    t.restoreTreeItem = RestoreTreeItem;
    t.packView = [](const PlayerView* v, uint8_t* r, size_t n, const SaveContext* c) { return PackNothing(v, r, n, c); };
    t.checkView = Accept;
    t.restoreView = RestoreView;
    t.packScript = [](const ScriptVM* m, uint8_t* r, size_t n, const SaveContext* c) { return PackNothing(m, r, n, c); };
    t.checkScript = Accept;
    t.restoreScript = RestoreScript;
    return t;
}

SaveRecordRoutines TheSaveRecordRoutines = StandInSaveRecordRoutines();

}  // namespace velmora
