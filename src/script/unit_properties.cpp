// The unit rows of the script variables (ids 0xc9-0xdc): position and
// facing on its Fort, health and energy fractions, state and flag bits,
// control words, the fire command, type values and four unit values.
#include <array>

#include "fort/fort.h"
#include "unit/fire_on_command.h"
#include "platform/base/trunc_to_int.h"
#include "script/property_rows.h"
#include "script/script_neighbours.h"
#include "script/script_services.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"

namespace velmora {

namespace {

using UnitRow = UnitPropertyRow;
using UnitTable = std::array<UnitRow, kViewVariableFirst - kUnitVariableFirst>;

constexpr uint32_t kStateSwitchedOff = 0x4;
constexpr uint32_t kStateScriptBit = 0x20;
// The flag word is the unit's state flags: 0x4 is the needs-repair mark.
constexpr uint32_t kFlagNeedsRepair = kUnitStateNeedsRepair;

float MaxHitPoints(const FortUnit& u) { return u.type ? u.type->maxHitPoints : 0.0f; }

// The destruction sound by the type's size: big, middle, small.
int DestructionSound(const FortUnit& u) {
    const float size = u.type ? UnitTypeSize(u.type) : 0.0f;
    return size > 6.0f ? 0 : size > 3.0f ? 1 : 2;
}

void Fire(ScriptVM&, FortUnit& u, float) { FireUnitIfReady(u); }

template <int32_t FortUnit::*F>
constexpr UnitRow Int() {
    return {[](ScriptVM&, FortUnit& u) { return float(u.*F); },
            [](ScriptVM&, FortUnit& u, float v) { u.*F = TruncToInt(v); }};
}
template <int N>
constexpr UnitRow UnitValue() {
    return {[](ScriptVM&, FortUnit& u) { return u.unitValues[N]; },
            [](ScriptVM&, FortUnit& u, float v) { u.unitValues[N] = v; }};
}

UnitTable BuildUnitTable() {
    UnitTable t{};
    auto row = [&t](uint16_t id) -> UnitRow& { return t[id - kUnitVariableFirst]; };
    row(0xc9) = {[](ScriptVM&, FortUnit& u) { return UnitX(&u); }, nullptr};
    row(0xca) = {[](ScriptVM&, FortUnit& u) { return UnitZ(&u); }, nullptr};
    row(0xcb) = {[](ScriptVM&, FortUnit& u) { return u.facing; }, nullptr};
    row(0xcc) = {[](ScriptVM&, FortUnit& u) {
                     const float max = MaxHitPoints(u);
                     return max != 0.0f ? u.hitPoints / max : 0.0f;
                 },
                 [](ScriptVM&, FortUnit& u, float v) { WriteUnitHealth(u, v); }};
    row(0xcd) = {[](ScriptVM&, FortUnit& u) { return u.energyCapacity != 0.0f ? u.energyLevel / u.energyCapacity : 0.0f; },
                 [](ScriptVM&, FortUnit& u, float v) { u.energyLevel = u.energyCapacity * v; }};
    // Both state rows read 1.0 while their bit is clear.
    row(0xce) = {[](ScriptVM&, FortUnit& u) { return (u.stateWord & kStateScriptBit) ? 0.0f : 1.0f; },
                 [](ScriptVM&, FortUnit& u, float v) {
                     if (v != 0.0f) u.stateWord |= kStateScriptBit;
                     else u.stateWord &= ~kStateScriptBit;
                 }};
    row(0xcf) = {[](ScriptVM&, FortUnit& u) { return (u.stateWord & kStateSwitchedOff) ? 0.0f : 1.0f; },
                 [](ScriptVM&, FortUnit& u, float v) {
                     if (v == 0.0f) u.stateWord |= kStateSwitchedOff;
                     else u.stateWord &= ~kStateSwitchedOff;
                 }};
    row(0xd0) = {[](ScriptVM&, FortUnit& u) { return (u.stateFlags & kFlagNeedsRepair) ? 1.0f : 0.0f; },
                 [](ScriptVM&, FortUnit& u, float v) {
                     if (v != 0.0f) u.stateFlags |= kFlagNeedsRepair;
                     else u.stateFlags &= ~kFlagNeedsRepair;
                 }};
    row(0xd1) = Int<&FortUnit::energyDistribution>();
    // The first unit control word is the unit's auto-target setting, the
    // word the jewels set: a script switches a unit's own targeting on.
    row(0xd2) = {[](ScriptVM&, FortUnit& u) { return float(int32_t(u.targetSearchMode)); },
                 [](ScriptVM&, FortUnit& u, float v) { u.SetAutoTarget(uint32_t(TruncToInt(v))); }};
    row(0xd3) = {nullptr, Fire};
    row(0xd4) = Int<&FortUnit::controlWord2>();
    row(0xd5) = {[](ScriptVM&, FortUnit& u) { return float(u.typeIndex); }, nullptr};
    row(0xd6) = {[](ScriptVM&, FortUnit& u) { return u.type ? float(BuildClassOf(u.type)) : 0.0f; }, nullptr};
    row(0xd7) = {[](ScriptVM&, FortUnit& u) { return u.type ? UnitTypeSize(u.type) : 0.0f; }, nullptr};
    row(0xd8) = {[](ScriptVM&, FortUnit& u) {
                     return u.type ? u.type->cost[0] + u.type->cost[1] + u.type->cost[2] : 0.0f;
                 },
                 nullptr};
    row(0xd9) = UnitValue<0>();
    row(0xda) = UnitValue<1>();
    row(0xdb) = UnitValue<2>();
    row(0xdc) = UnitValue<3>();
    return t;
}

}  // namespace

bool WriteUnitHealth(FortUnit& u, float v) {
    const float d = u.hitPoints - MaxHitPoints(u) * v;
    if (d < 0.0f) {
        u.Repair(-d, 0);
        return false;
    }
    if (d == 0.0f || u.TakeDamage(d, u.damageSource) != 0) return false;
    // The sound plays where the unit stood: on its own Fort.
    if (const Fort* fort = u.fort) {
        float x = fort->x, z = fort->z;
        FortUnitWorldPosition(&u, &x, &z);
        TheScriptServices().playSoundAt(DestructionSound(u), x, FortHeight(fort), z);
    }
    u.RequestRemoval(1, 1, 1);
    return true;
}

const UnitPropertyRow& UnitPropertyRowOf(uint16_t id) {
    static const UnitTable table = BuildUnitTable();
    return table[id - kUnitVariableFirst];
}

}  // namespace velmora
