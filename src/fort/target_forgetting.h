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

// While the whole game is taken down, every destroyed unit is offered to
// every unit still standing; only the units that name it (in their target
// list, their primary or secondary target or their current target) change.
// This index, built once over the listed fortresses' units, lets each loss
// visit just those, with the same result. Nothing may aim a unit at
// another while it is alive; one may be alive at a time.
class ScopedUnitTargetIndex {
public:
    ScopedUnitTargetIndex();
    ~ScopedUnitTargetIndex();
    ScopedUnitTargetIndex(const ScopedUnitTargetIndex&) = delete;
    ScopedUnitTargetIndex& operator=(const ScopedUnitTargetIndex&) = delete;

    struct Index;

private:
    Index* index_;
};

}  // namespace velmora
