#include "fort/repair_alarm.h"

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "game/unit_type.h"
#include "platform/sound/game_sound.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {

bool Marked(const FortUnit& u) { return (u.selection & (kUnitSelected | kUnitHovered)) != 0; }
bool Waiting(const FortUnit& u) { return (u.stateFlags & kUnitStateNeedsRepair) != 0; }
void SetWaiting(FortUnit& u, bool on) {
    if (on) u.stateFlags |= kUnitStateNeedsRepair;
    else u.stateFlags &= ~kUnitStateNeedsRepair;
}
// An own unit needs repair below its type's maximum hit points; a unit of
// another owner always does.
bool NeedsRepair(const FortUnit& u) {
    if (u.owner != u.fort) return true;
    return u.type && u.hitPoints < u.type->maxHitPoints;
}

// Calls visit(FortUnit&) for each unit of the fortress.
template <typename Visit>
void ForEachUnitOf(Fort* fort, Visit visit) {
    ForEachFortUnit(fort, [&](FortUnit* u) { visit(*u); });
}

}  // namespace

void UpdateRepairAlarm(Fort* fort) {
    if (!fort) return;
    bool anyMarked = false;
    ForEachUnitOf(fort, [&](FortUnit& u) { anyMarked = anyMarked || Marked(u); });
    // The units the command works on: every unit without marks, the marked
    // ones otherwise.
    auto selected = [&](const FortUnit& u) { return (!anyMarked || Marked(u)) && NeedsRepair(u); };
    bool startsSome = false;
    ForEachUnitOf(fort, [&](FortUnit& u) { startsSome = startsSome || (selected(u) && !Waiting(u)); });
    if (startsSome) {
        ForEachUnitOf(fort, [&](FortUnit& u) {
            if (selected(u)) SetWaiting(u, true);
        });
        fort->repairFinishedCount = 0;
        return;
    }
    if (!anyMarked) {
        bool anyWaited = false;
        ForEachUnitOf(fort, [&](FortUnit& u) {
            anyWaited = anyWaited || Waiting(u);
            SetWaiting(u, false);
        });
        if (anyWaited) GameSound().PlaySoundClassDefault(kRepairAlarmSound);
        fort->repairFinishedCount = 0;
        return;
    }
    int32_t stillWaiting = 0;
    ForEachUnitOf(fort, [&](FortUnit& u) {
        if (Marked(u)) SetWaiting(u, false);
        else stillWaiting += Waiting(u) ? 1 : 0;
    });
    const int32_t previous = fort->repairFinishedCount;
    fort->repairFinishedCount = stillWaiting;
    if (stillWaiting != previous) GameSound().PlaySoundClassDefault(kRepairAlarmSound);
}

}  // namespace velmora
