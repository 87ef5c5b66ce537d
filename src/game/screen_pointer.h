// The screen pointer scripts place on interface elements: the target the
// scripted cursor glides to.
#pragma once

#include <cstdint>

namespace velmora {

class ScriptVM;

// Places the scripted cursor's target on element 0..41 (any other number
// does nothing); the machine's variables 0 and 1 supply the numbers some
// elements need. Without a machine they read 0.
void PointAtScreenElement(ScriptVM* machine, uint32_t element);

}  // namespace velmora
