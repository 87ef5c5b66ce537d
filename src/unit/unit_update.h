// The per-tick work of a unit standing on a fortress, as the fortress tick
// drives it: its update, its remote step, repair and damage, and the
// fortress's energy distribution.
//
// Least version until units are updated for real: the update and the
// remote step do nothing, repair adds hit points up to the type's maximum,
// damage takes them down to 0, and no fortress has energy groups.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;

// The unit flag of a unit that needs repair.
inline constexpr uint32_t kUnitRepairing = 0x4;

void UpdateFortUnit(FortUnit* unit);
void UpdateRemoteFortUnit(FortUnit* unit);
void RepairFortUnit(FortUnit* unit, float amount);
void DamageFortUnit(FortUnit* unit, float amount, uint8_t attacker);
// Empties the unit's energy store (units carry none yet).
void DrainFortUnitEnergy(FortUnit* unit);
bool HasEnergyGroups(const Fort* fort);
void DistributeEnergy(Fort* fort);

}  // namespace velmora
