// Dropping a fortress's references (its own target records, its units' and
// its script machine's) to a moving object or a unit that goes.
//
// Least version until target lists and script targets are built: the
// units' turret targets and target lists and the fortress's script machine
// forget it.
#pragma once

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;

void ForgetTargetObject(Fort* fort, MovingObject* object);
void ForgetTargetUnit(Fort* fort, FortUnit* unit);

}  // namespace velmora
