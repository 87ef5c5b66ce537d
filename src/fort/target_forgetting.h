// Dropping a fortress's references (its own target records, its units' and
// its script machine's) to a moving object or a unit that goes.
//
// The fortress's script machine forgets it, and its units' target lists
// and references degrade (a unit's references become points on the unit's
// fortress, an object's its last position). A unit also leaves the target
// lists of the fortress's build orders; an object leaves the fortress's
// tracked (attached) objects and its death blast reference.
#pragma once

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;

void ForgetTargetObject(Fort* fort, MovingObject* object);
void ForgetTargetUnit(Fort* fort, FortUnit* unit);

}  // namespace velmora
