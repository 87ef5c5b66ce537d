// The per-tick energy work of the units of a fortress: the distribution
// over each energy group (before the units update), and the helpers of the
// fortress's unit pass. FortUnit::Update, TakeDamage, Repair and their
// kin are members of FortUnit (fort_unit.h).
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;
struct UnitGroupSet;

// Fortress-flag bits (the fortress's flag word) read by the unit update.
inline constexpr uint32_t kFortFlagInstantEnergy = 32;   // every store fills at once
inline constexpr uint32_t kFortFlagFastCharge = 64;      // charge counter +500 a tick
inline constexpr uint32_t kFortFlagFastGrowth = 0x200;   // construction +500 a tick
// Generation of a unit when energy is instant.
inline constexpr float kInstantGeneration = 10000.0f;
// Action-flag bits.
inline constexpr uint32_t kActionIdle = 0x1;             // the family-A action has ended
inline constexpr uint32_t kActionHoldsUpdate = 0x4;      // no energy or slots while slot 7 is idle
// The type's model index of shield-class units (a hit is mostly banked).
inline constexpr int kShieldModelIndex = 48;
inline constexpr int kSmokeEffect = 73;
inline constexpr int kSmokePuffs = 5;
inline constexpr uint32_t kSmokePeriod = 8;
inline constexpr int kSmokePoint = 9;

// Shares each group's generation and stored energy out as this tick's
// intakes (the charge channel first, then demands in proportion; short of
// energy a quarter share, then by priority 10 down to 0).
void DistributeEnergy(UnitGroupSet* groups);
// Empties the unit's energy store (a powerless fortress).
void DrainFortUnitEnergy(FortUnit* unit);
bool HasEnergyGroups(const Fort* fort);

// Removal hooks: the fortress loses its command unit (and starts dying
// when the unit was lost by attack here); a lost unit scatters the
// fortress's crystal over its hexes.
void ClearCommandUnit(FortUnit* unit);
void ScatterFortCrystal(FortUnit* unit);

// The part stepped each tick for a model index (-1 none), from the
// built-in table; kStepPartModelCount entries.
inline constexpr int kStepPartModelCount = 126;
int SteppedPartForModel(int modelIndex);
extern const int8_t kSteppedPartTable[kStepPartModelCount];

}  // namespace velmora
