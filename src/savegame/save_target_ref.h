// A unit's or a moving object's target in a saved record: a kind byte (1
// unit, 2 fortress, 4 moving object; anything else none) and the id of the
// object by that kind. The target's point is saved beside it.
#pragma once

#include <cstdint>

namespace velmora {

class SaveRefResolver;
struct TargetRef;

void PackSaveTarget(const TargetRef& target, SaveRefResolver& refs, uint8_t* kind, uint16_t* id);
// Sets the kind and links the reference (queued when its object comes
// later; an id the save holds no object for links none); the point is
// left as it is.
void LinkSaveTarget(TargetRef& target, uint8_t kind, uint16_t id, SaveRefResolver& refs);

}  // namespace velmora
