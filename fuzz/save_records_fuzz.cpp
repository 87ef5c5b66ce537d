// The records of a saved game: the input's first byte picks the record
// kind, the rest is the record's body. Every body runs through the kind's
// check; a body the check accepts is unpacked into a fresh object of its
// kind, whose references resolve through a small table.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fort/fort.h"
#include "fort/fort_record.h"
#include "game/player_view.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_state.h"
#include "savegame/fort_save_record.h"
#include "savegame/fort_unit_save_record.h"
#include "savegame/mission_vm_save_record.h"
#include "savegame/moving_object_save_record.h"
#include "savegame/player_view_save_record.h"
#include "savegame/tree_save_record.h"
#include "savegame/world_object_save_record.h"
#include "script/script_vm.h"
#include "support/fake_save_refs.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "world/world_model.h"

using namespace velmora;

namespace {

// The same fixed bounds go to every kind's check, so whether a body is accepted depends on its
// bytes alone. The view bound follows kTreeClipCount instead of a number of its own.
SaveRecordLimits Limits() {
    SaveRecordLimits l;
    l.forts = 4;
    l.units = 64;
    l.movingObjects = 64;
    l.worldObjects = 16;
    l.treeItems = 64;
    l.views = kTreeClipCount;
    return l;
}

}  // namespace

// A refused body is an ordinary result and returns 0. A trap means that a check accepted bytes
// which the matching reader or unpacker then turned down, so the two disagree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The remainder is 0 to 6: a first byte of 9 gives kind 2, and 6 falls to the default case. A
    // new kind needs a larger divisor, which also changes the kind that existing inputs select.
    const uint8_t kind = data[0] % 7;
    const uint8_t* body = data + 1;
    // A one-byte input gives n = 0 with body just past the data, so each check must cope with an
    // empty body.
    const size_t n = size - 1;
    const SaveRecordLimits limits = Limits();
    test::FakeSaveRefs refs(64);
    switch (kind) {
    case 0: {
        if (!CheckFortRecord(body, n, limits)) return 0;
        auto record = std::make_unique<FortSaveRecord>();
        if (!ReadFortRecord(body, n, record.get())) __builtin_trap();
        // Declared before the fortress, which is given their addresses, so that they are destroyed
        // after it.
        FortList active, free;
        auto fort = std::make_unique<Fort>(&active, &free);
        UnpackFortRecord(fort.get(), *record);
        fort->scriptMachine = new ScriptVM(fort.get());
        LinkFortRecord(fort.get(), *record, refs);
        refs.ResolveAll();
        // The machine was allocated here and is deleted here; clearing the pointer keeps Release
        // and the destructor from meeting a dangling one.
        delete fort->scriptMachine;
        fort->scriptMachine = nullptr;
        fort->Release();
        break;
    }
    case 1: {
        if (!CheckFortUnitRecord(body, n, limits)) return 0;
        FortUnitSaveRecord record;
        if (!ReadFortUnitRecord(body, n, &record)) __builtin_trap();
        FortUnit unit;
        UnpackFortUnitRecord(&unit, record);
        break;
    }
    case 2: {
        if (!CheckObjectRecord(body, n, limits)) return 0;
        ObjectSaveRecord record;
        if (!ReadObjectRecord(body, n, &record)) __builtin_trap();
        // These must outlive the object built on them, hence the order.
        MovingObjectList active, free;
        MovingObject object(&active, &free);
        UnpackObjectRecord(&object, record);
        break;
    }
    case 3: {
        if (!CheckMissionVmRecord(body, n, limits)) return 0;
        ScriptVM vm(nullptr);
        if (!UnpackMissionVm(&vm, body, n, refs)) __builtin_trap();
        refs.ResolveAll();
        break;
    }
    case 4: {
        if (!CheckPlayerViewRecord(body, n, limits)) return 0;
        PlayerView view;
        if (!UnpackPlayerViewRecord(&view, body, n, refs)) __builtin_trap();
        break;
    }
    case 5: {
        if (!CheckWorldObjectRecord(body, n, limits)) return 0;
        WorldObject object;
        if (!UnpackWorldObjectRecord(&object, body, n, refs)) __builtin_trap();
        refs.ResolveAll();
        break;
    }
    default: {
        if (!CheckTreeItemRecord(body, n, limits)) return 0;
        // The body's first byte selects the item's class, and is read only after the check has
        // accepted the body. An accepted tag that makes no item is a trap.
        std::unique_ptr<MenuTreeItem> item(MakeTreeItemForTag(body[0]));
        if (!item) __builtin_trap();
        if (!UnpackTreeItemRecord(item.get(), body, n, refs, MenuTreeClipTable)) __builtin_trap();
        // The links would name items this input does not hold.
        item->prev = item->next = item->firstChild = item->parent = nullptr;
        break;
    }
    }
    return 0;
}
