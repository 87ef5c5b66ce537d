// Finding a fortress's unit by the id the network game gave it.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;

// The fortress's unit of that network id that is not destroyed; null for
// id 0, a fortress without units, or no such unit.
FortUnit* LiveFortUnitByNetId(Fort* fort, uint32_t id);

}  // namespace velmora
