// The save form of a unit's action slots: eight registry indices and the
// eight state blocks. Whatever the bytes, every slot must come back idle
// or holding a registry routine, and a short input must leave the unit as
// it was.
#include <cstddef>
#include <cstdint>

#include "platform/base/byte_io.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::FortUnit unit;
    unit.actionUpdate[3] = &velmora::NoOp;
    velmora::ByteReader in(data, size);
    const bool read = velmora::ReadActionSlots(&unit, in);
    if (read != (size >= size_t(velmora::kActionSlotSaveBytes))) __builtin_trap();
    if (!read && unit.actionUpdate[3] != &velmora::NoOp) __builtin_trap();
    for (velmora::UnitUpdateRoutine r : unit.actionUpdate)
        if (r && velmora::ActionRegistryIndex(r) < 0) __builtin_trap();
    // What was read writes back to the same slot routines.
    velmora::ByteWriter out;
    velmora::WriteActionSlots(unit, out);
    velmora::FortUnit again;
    velmora::ByteReader back(out.Data().data(), out.Data().size());
    if (!velmora::ReadActionSlots(&again, back)) __builtin_trap();
    for (int s = 0; s < velmora::kUnitActionSlotCount; ++s)
        if (again.actionUpdate[s] != unit.actionUpdate[s]) __builtin_trap();
    return 0;
}
