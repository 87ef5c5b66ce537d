// The row tables behind GetScriptVariable and SetScriptVariable: one table
// per id range, indexed by id minus the range's first id. A row without a
// getter reads the default 0.0; a row without a setter is read-only. The
// dispatch checks the range's target before it calls a row.
#pragma once

#include <cstdint>

#include "platform/base/trunc_to_int.h"
#include "script/script_variables.h"

namespace velmora {

class ScriptVM;
class PlayerView;
struct Fort;
struct FortUnit;
struct WorldObject;

struct FortPropertyRow {
    float (*get)(ScriptVM&, Fort&) = nullptr;
    void (*set)(ScriptVM&, Fort&, float) = nullptr;
};
struct ObjectPropertyRow {
    float (*get)(ScriptVM&, WorldObject&) = nullptr;
    void (*set)(ScriptVM&, WorldObject&, float) = nullptr;
};
struct UnitPropertyRow {
    float (*get)(ScriptVM&, FortUnit&) = nullptr;
    void (*set)(ScriptVM&, FortUnit&, float) = nullptr;
};
// Globals and statistics: rows of the machine itself.
struct MachinePropertyRow {
    float (*get)(ScriptVM&) = nullptr;
    void (*set)(ScriptVM&, float) = nullptr;
};
struct ViewPropertyRow {
    float (*get)(ScriptVM&, PlayerView&) = nullptr;
    void (*set)(ScriptVM&, PlayerView&, float) = nullptr;
};

// The row of an id inside the range (callers check the range).
const FortPropertyRow& FortPropertyRowOf(uint16_t id);
const ObjectPropertyRow& ObjectPropertyRowOf(uint16_t id);
const UnitPropertyRow& UnitPropertyRowOf(uint16_t id);
const ViewPropertyRow& ViewPropertyRowOf(uint16_t id);
const MachinePropertyRow& GlobalPropertyRowOf(uint16_t id);
const MachinePropertyRow& StatisticsPropertyRowOf(uint16_t id);

// The unit health write: brings the unit's hit points to the fraction v of
// its type's maximum, by damage or by a repair its Fort pays for. A unit
// that the damage destroys plays its size's destruction sound at its own
// place and is marked for removal. True when the unit was destroyed.
bool WriteUnitHealth(FortUnit& unit, float v);

// The conversions every range shares.
inline float FromI8(uint8_t b) { return float(int8_t(b)); }
inline uint8_t LowByteOf(float v) { return uint8_t(TruncToInt(v)); }

}  // namespace velmora
