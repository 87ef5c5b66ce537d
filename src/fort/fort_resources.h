// A fortress's three resources (crystal, ore, rock) and how costs are
// judged, paid and refunded: from the stocks, from the fortress builder's
// credit account while the player designs, or at the value-point weights
// when the fortress's resources are interchangeable.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct UnitType;

// Value points of one unit of each resource.
inline constexpr float kCrystalWeight = 4.0f;
inline constexpr float kOreWeight = 1.0f;
inline constexpr float kRockWeight = 9.0f;

// A cost in value points: what the builder's account pays for it when the
// fortress's stocks are empty, what a design's value counts for it, and
// what comes back when it is refunded; each resource's part is truncated.
int32_t CostInPoints(float crystal, float ore, float rock);
inline int32_t CostInPoints(const float cost[3]) { return CostInPoints(cost[0], cost[1], cost[2]); }

// Kind flag: the resources stand in for each other at their weights.
inline constexpr uint32_t kFortKindInterchangeable = 0x20000;

// Resource kinds of AddFortResource (the group flags of resource objects).
enum FortResourceKind : uint32_t {
    kResourceCrystal = 0x10000,
    kResourceOre = 0x20000,
    kResourceRock = 0x40000,
};

// Resource i of the fortress: 0 crystal, 1 ore, 2 rock.
float& FortResource(Fort* fort, int i);
float FortResource(const Fort* fort, int i);

// The builder's credit account pays for this fortress: the builder screen
// is open and designing, and the fortress is simulated here and is the
// local player's.
bool IsAccountMode(const Fort* fort);

// Whether a cost that exceeds some stock can still be paid (from the
// account, or from the other resources when they are interchangeable).
bool CanAffordWithReserve(const Fort* fort, float crystal, float ore, float rock);
// Whether each cost is covered by its stock, or else by the reserve rule.
bool CanAffordCost(const Fort* fort, const float cost[3]);
// Whether the fortress can take one more unit of the type (fewer than 64
// units) and pay its cost under the rule of CanAffordCost.
bool CanAffordUnit(const Fort* fort, const UnitType* type);
// Pays a cost (the account never stays negative).
void ChargeFortCost(Fort* fort, float crystal, float ore, float rock);
// Gives a destroyed unit's cost back (to the account in account mode).
void RefundUnitCost(Fort* fort, float crystal, float ore, float rock);
// A resource object caught: adds to the stock, and a player's fortress
// books it in the player's gathered figures (whole units; in every kind of
// game).
void AddFortResource(Fort* fort, uint32_t kind, float amount);

}  // namespace velmora
