// Object references of the script machine: instructions name a reference by
// a one-byte selector, resolved against the running machine, the current
// Fort's own AI machine, the objects themselves and texts held elsewhere.
// Unlisted selectors, list entries beyond a list and selectors through a
// missing AI machine give null and ignore sets.
#pragma once

#include <cstdint>

namespace velmora {

class ScriptVM;
struct Fort;
struct FortUnit;
struct MovingObject;
struct WorldObject;

namespace ScriptRefs {
Fort* GetFortRef(ScriptVM* vm, uint8_t sel);
void SetFortRef(ScriptVM* vm, uint8_t sel, Fort* value);
WorldObject* GetWorldObjectRef(ScriptVM* vm, uint8_t sel);
void SetWorldObjectRef(ScriptVM* vm, uint8_t sel, WorldObject* value);
FortUnit* GetUnitRef(ScriptVM* vm, uint8_t sel);
void SetUnitRef(ScriptVM* vm, uint8_t sel, FortUnit* value);
MovingObject* GetMovingObjectRef(ScriptVM* vm, uint8_t sel);
void SetMovingObjectRef(ScriptVM* vm, uint8_t sel, MovingObject* value);
// Texts: the pointer selectors store the pointer; the field selectors copy
// the text into their field (a null text clears its first character).
const char* GetTextRef(ScriptVM* vm, uint8_t sel);
void SetTextRef(ScriptVM* vm, uint8_t sel, const char* value);
}  // namespace ScriptRefs

// Case-sensitive comparison in which either text may carry '*' (matches the
// rest) and '?' (matches one character); a null text matches only null.
bool MatchWildcardName(const char* a, const char* b);

// The unit of the Fort that target scoring prefers for the preference row
// (0..7); null for a Fort without units, a missing Fort or another row.
FortUnit* ChooseTargetUnit(Fort* fort, int32_t row);

}  // namespace velmora
