// A shot on command: what the Space key fires for every selected unit and
// what a script's fire write asks of one unit.
#pragma once

namespace velmora {

struct FortUnit;

// Fires the unit when it is ready: built, its type fires on command, its
// energy at the level a shot needs (its shot threshold when the type's
// shot takes energy, else its full capacity) and its charge at least one
// shot's. A type with a start routine starts it in the shot slot; the
// charge then keeps only the fraction of what one shot leaves. 1 when the
// unit fired, 0 when a condition failed (nothing changes then).
int FireUnitIfReady(FortUnit& unit);

}  // namespace velmora
