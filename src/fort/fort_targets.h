// References between fortresses. Least version until alerts, attackers and
// script targets are built.
#pragma once

namespace velmora {

struct Fort;
class ScriptVM;

// Drops every reference `fort` holds to `other` (another fortress is reset).
void ForgetFort(Fort* fort, Fort* other);

// The fortress's target selection for a script machine, by its
// target-selection mode: sets the machine's references to what it found;
// 1 when it found a target. Least version until target selection is
// built: it finds nothing and leaves the references alone.
int SelectScriptTarget(Fort* fort, ScriptVM* vm);

}  // namespace velmora
