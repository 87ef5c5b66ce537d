// The fortress's builder: one hex action (build, link, heal, upgrade,
// crater, scrap) and one unit placement at most per tick, each followed by
// a cooldown.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct UnitType;

// Builder commands.
enum BuilderCommandCode : uint32_t {
    kBuilderIdle = 0,
    kBuilderSettling = 1,
    kBuilderBuildNormal = 2,
    kBuilderBuildFortified = 3,  // or upgrade
    kBuilderCrater = 4,
    kBuilderScrap = 5,           // downgrade a fortified hex or mark a unit for removal
};

// Unit placement states.
enum UnitPlacementState : int32_t {
    kPlacementIdle = 0,
    kPlacementSettling = 1,
    kPlacementPending = 2,
};

// Ticks a placement waits after a placement attempt.
inline constexpr int32_t kPlacementCooldownTicks = 10;
// Sound keys of a hex action and of a unit placement.
inline constexpr int kBuildSoundKey = 8;
inline constexpr int kPlacementSoundKey = 9;

// Stores the command and its target; a target with a rebuild mark loses it
// (and the mark's counter goes down).
void SetBuilderCommand(Fort* fort, HexPos pos, uint32_t code);
void SetUnitPlacementCommand(Fort* fort, HexPos pos, int facing, const UnitType* type);
// A placement of the build order at `orderIndex` (ignored when no such order).
void SetUnitPlacementFromOrder(Fort* fort, int orderIndex);
// Once per tick on the machine that simulates the fortress.
void ExecuteBuilderCommand(Fort* fort);

// Takes the order out of the queue: its tree entry is deleted, later orders
// move down one place and their entries learn their new index.
void RemoveBuildOrder(Fort* fort, int orderIndex);

}  // namespace velmora
