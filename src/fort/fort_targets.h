// References between fortresses, and the script's target selection.
#pragma once

namespace velmora {

struct Fort;
class ScriptVM;

// Drops every reference `fort` holds to `other` (another fortress is reset).
void ForgetFort(Fort* fort, Fort* other);

// The fortress's target selection for a script machine, by its
// target-selection mode (0..18): 1 when the target is visible (modes 6, 7
// and 14..17 store what they found: the target fortress, or the first
// moving-object slot for a resource object); an empty slot gives 0.
// Modes 8..13 take world objects (the current object, the object list's
// entries, the second object); mode 18 the fortress's waypoint.
int SelectScriptTarget(Fort* fort, ScriptVM* vm);

}  // namespace velmora
