/*
 * Adapts the record codecs to the plain function pointers of TheSaveRecordRoutines. Packing
 * resolves references through the save's context alone, encodes into a ByteWriter and leaves it to
 * Fill to copy the bytes out; checking turns the context into limits for the codec's own test;
 * restoring resolves through the link table alone and reports the codec's verdict as 1 or 0. The
 * table is built during static initialization, and its slots are then registered under its name
 * together with their starting values.
 */
#include "savegame/save_record_routines.h"

#include <cstring>
#include <memory>

#include "fort/fort.h"
#include "fort/fort_record.h"
#include "game/player_view.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_state.h"
#include "platform/base/byte_io.h"
#include "platform/base/link_registry.h"
#include "savegame/fort_save_record.h"
#include "savegame/fort_unit_save_record.h"
#include "savegame/mission_vm_save_record.h"
#include "savegame/moving_object_save_record.h"
#include "savegame/player_view_save_record.h"
#include "savegame/save_context.h"
#include "savegame/save_link_refs.h"
#include "savegame/save_link_table.h"
#include "savegame/tree_save_record.h"
#include "savegame/world_object_save_record.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

// A codec's bytes into the scratch record: only a record of exactly the
// kind's size counts as packed.
int Fill(const ByteWriter& out, uint8_t* record, size_t size) {
    // A shorter or longer encoding returns 0 and leaves the record untouched, so a codec that no
    // longer agrees with its record size fails the pack instead of overrunning the buffer or
    // leaving a tail unwritten.
    if (!record || out.Size() != size) return 0;
    std::memcpy(record, out.Data().data(), size);
    return 1;
}

// Without a context the limits are the defaults: 0 for each kind of saved object, so no id lies
// below them, and 4 views.
SaveRecordLimits Limits(const SaveContext* c) { return c ? SaveLimitsOf(*c) : SaveRecordLimits{}; }

int PackFort(const Fort* fort, uint8_t* r, size_t n, const SaveContext* c) {
    if (!fort) return 0;
    SaveLinkRefs refs(c, nullptr);
    // Held on the heap, which keeps a record that encodes to 14543 bytes off the stack.
    auto record = std::make_unique<FortSaveRecord>();
    PackFortRecord(*fort, refs, record.get());
    ByteWriter out;
    WriteFortRecord(*record, out);
    return Fill(out, r, n);
}
int CheckFort(const uint8_t* r, size_t n, const SaveContext* c) { return CheckFortRecord(r, n, Limits(c)); }
int RestoreFort(Fort* fort, const uint8_t* r, size_t n, SaveLinkTable* links) {
    auto record = std::make_unique<FortSaveRecord>();
    // Decoding comes before any change, so an unreadable record leaves the fortress as it was.
    if (!fort || !ReadFortRecord(r, n, record.get())) return 0;
    // Only a result of exactly 1 goes on to the linking. InitFortFromSave is not handed the link
    // table, so stopping here leaves the table without this fortress.
    if (fort->InitFortFromSave(*record) != 1) return 0;
    SaveLinkRefs refs(nullptr, links);
    // A failure at this point returns 0 although InitFortFromSave has already run, so a caller
    // must not take 0 to mean an unchanged fortress.
    return LinkFortRecord(fort, *record, refs) ? 1 : 0;
}

int PackUnit(const FortUnit* unit, uint8_t* r, size_t n, const SaveContext* c) {
    if (!unit) return 0;
    SaveLinkRefs refs(c, nullptr);
    FortUnitSaveRecord record;
    PackFortUnitRecord(*unit, refs, &record);
    ByteWriter out;
    WriteFortUnitRecord(record, out);
    return Fill(out, r, n);
}
int CheckUnit(const uint8_t* r, size_t n, const SaveContext* c) { return CheckFortUnitRecord(r, n, Limits(c)); }
// The fortress passed in is the one the unit joins; the unit itself is created here, and the
// caller gets no pointer to it, only the result.
int RestoreUnit(Fort* fort, const uint8_t* r, size_t n, SaveLinkTable* links) {
    FortUnitSaveRecord record;
    if (!fort || !ReadFortUnitRecord(r, n, &record)) return 0;
    SaveLinkRefs refs(nullptr, links);
    // Owned by this function until the restore succeeds, so a refused record deletes the unit on
    // return.
    auto unit = std::make_unique<FortUnit>();
    // The loader settles the fortress once after its units' chunk.
    if (!RestoreFortUnitFromRecord(unit.get(), fort, record, refs, UnitSettling::kDeferred)) return 0;
    // The fortress's unit array holds it from here on.
    unit.release();
    return 1;
}

int PackObject(const MovingObject* object, uint8_t* r, size_t n, const SaveContext* c) {
    if (!object) return 0;
    SaveLinkRefs refs(c, nullptr);
    ObjectSaveRecord record;
    PackObjectRecord(*object, refs, &record);
    ByteWriter out;
    WriteObjectRecord(record, out);
    return Fill(out, r, n);
}
int CheckObject(const uint8_t* r, size_t n, const SaveContext* c) { return CheckObjectRecord(r, n, Limits(c)); }
int RestoreObject(MovingObjectList* pool, const uint8_t* r, size_t n, SaveLinkTable* links) {
    ObjectSaveRecord record;
    // The record is decoded into a local first, so an unreadable one returns 0 before the pool is
    // used.
    if (!ReadObjectRecord(r, n, &record)) return 0;
    SaveLinkRefs refs(nullptr, links);
    return RestoreObjectFromRecord(pool, record, refs) ? 1 : 0;
}

int PackWorldObject(const WorldObject* object, uint8_t* r, size_t n, const SaveContext* c) {
    if (!object) return 0;
    SaveLinkRefs refs(c, nullptr);
    ByteWriter out;
    // This codec writes straight into the writer, with no record struct between; the size test in
    // Fill works the same either way.
    PackWorldObjectRecord(*object, refs, out);
    return Fill(out, r, n);
}
int CheckWorldObject(const uint8_t* r, size_t n, const SaveContext* c) {
    return CheckWorldObjectRecord(r, n, Limits(c));
}
int RestoreWorldObject(WorldObject* object, const uint8_t* r, size_t n, SaveLinkTable* links) {
    SaveLinkRefs refs(nullptr, links);
    // The raw bytes and their size go to the codec together, since nothing has been decoded or
    // measured before this call.
    return UnpackWorldObjectRecord(object, r, n, refs) ? 1 : 0;
}

int PackTreeItem(MenuTreeItem* item, uint8_t* r, size_t n, const SaveContext* c) {
    if (!item) return 0;
    SaveLinkRefs refs(c, nullptr);
    ByteWriter out;
    // The item writes its own record through Save, so Fill is what holds the result to the kind's
    // fixed size.
    item->Save(out, refs);
    return Fill(out, r, n);
}
int CheckTreeItem(const uint8_t* r, size_t n, const SaveContext* c) { return CheckTreeItemRecord(r, n, Limits(c)); }
int RestoreTreeItem(const uint8_t* r, size_t n, SaveLinkTable* links) {
    // The tag is read from the raw bytes just below, ahead of the codec, so null and a wrong size
    // have to be turned away first.
    if (!r || n != kTreeItemRecordSize) return 0;
    // The tag byte decides which item is made; a tag that yields no item ends the restore with 0.
    std::unique_ptr<MenuTreeItem> item(MakeTreeItemForTag(r[tree_record::kTag]));
    if (!item) return 0;
    SaveLinkRefs refs(nullptr, links);
    // On failure the unique_ptr still owns the item and deletes it.
    if (!UnpackTreeItemRecord(item.get(), r, n, refs, MenuTreeClipTable)) return 0;
    // Its parent, its siblings or a root slot hold it once the links are made.
    item.release();
    return 1;
}

// A view or machine that does not exist leaves its record zeros.
int PackView(const PlayerView* view, uint8_t* r, size_t n, const SaveContext* c) {
    // Null counts as success here, unlike for the fortress, unit, object and tree kinds, where it
    // returns 0. The record is not written at all, so its zeros are those the caller put there.
    if (!view) return 1;
    SaveLinkRefs refs(c, nullptr);
    ByteWriter out;
    PackPlayerViewRecord(*view, refs, out);
    return Fill(out, r, n);
}
int CheckView(const uint8_t* r, size_t n, const SaveContext* c) { return CheckPlayerViewRecord(r, n, Limits(c)); }
int RestoreView(PlayerView* view, const uint8_t* r, size_t n, SaveLinkTable* links) {
    SaveLinkRefs refs(nullptr, links);
    // The && binds tighter than the ?:, so a null view gives 0 without the codec being called.
    // Packing accepts a missing view, restoring does not.
    return view && UnpackPlayerViewRecord(view, r, n, refs) ? 1 : 0;
}

int PackScript(const ScriptVM* machine, uint8_t* r, size_t n, const SaveContext* c) {
    // As in PackView, a missing machine is a success that leaves the caller's zeroed record alone.
    if (!machine) return 1;
    SaveLinkRefs refs(c, nullptr);
    ByteWriter out;
    PackMissionVm(*machine, refs, out);
    return Fill(out, r, n);
}
int CheckScript(const uint8_t* r, size_t n, const SaveContext* c) { return CheckMissionVmRecord(r, n, Limits(c)); }
int RestoreScript(ScriptVM* machine, const uint8_t* r, size_t n, SaveLinkTable* links) {
    SaveLinkRefs refs(nullptr, links);
    // A null machine gives 0 before UnpackMissionVm is reached.
    return machine && UnpackMissionVm(machine, r, n, refs) ? 1 : 0;
}

}  // namespace

// Builds a fresh table on every call, so it gives the codecs even after entries of
// TheSaveRecordRoutines were replaced.
SaveRecordRoutines RecordCodecRoutines() {
    // Value-initialized, so an entry without an assignment below would be null rather than
    // indeterminate.
    SaveRecordRoutines t{};
    t.packFort = PackFort;
    t.checkFort = CheckFort;
    t.restoreFort = RestoreFort;
    t.packUnit = PackUnit;
    t.checkUnit = CheckUnit;
    t.restoreUnit = RestoreUnit;
    t.packObject = PackObject;
    t.checkObject = CheckObject;
    t.restoreObject = RestoreObject;
    t.packWorldObject = PackWorldObject;
    t.checkWorldObject = CheckWorldObject;
    t.restoreWorldObject = RestoreWorldObject;
    t.packTreeItem = PackTreeItem;
    t.checkTreeItem = CheckTreeItem;
    t.restoreTreeItem = RestoreTreeItem;
    t.packView = PackView;
    t.checkView = CheckView;
    t.restoreView = RestoreView;
    t.packScript = PackScript;
    t.checkScript = CheckScript;
    t.restoreScript = RestoreScript;
    return t;
}

// Defined ahead of the registration below because objects in one source file are initialized in
// order of definition. A static initializer in another source file may still find these pointers
// null.
SaveRecordRoutines TheSaveRecordRoutines = RecordCodecRoutines();

// Lists the 21 pointers, three for each of seven kinds. A pointer added to SaveRecordRoutines
// needs a slot here as well as its assignment in RecordCodecRoutines.
const LinkTableRegistration kSaveRecordRoutinesLinkTable("SaveRecordRoutines", [] {
    // Taken from the codecs and not from the live table, whose entries may have been replaced by
    // the time the lambda runs.
    const SaveRecordRoutines initial = RecordCodecRoutines();
    return LinkSlotList{VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, packFort),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, checkFort),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, restoreFort),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, packUnit),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, checkUnit),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, restoreUnit),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, packObject),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, checkObject),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, restoreObject),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, packWorldObject),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, checkWorldObject),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, restoreWorldObject),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, packTreeItem),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, checkTreeItem),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, restoreTreeItem),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, packView),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, checkView),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, restoreView),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, packScript),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, checkScript),
                        VELMORA_LINK_SLOT(TheSaveRecordRoutines, initial, restoreScript)};
});

}  // namespace velmora
