// The demo's gathering: a ground drill a player can place wears a deposit
// (demo_deposits.h: hills of crystal, ore and rock) down from above, the
// resource pieces that a deposit or a lost unit sheds fall onto the
// fortress that catches them, and every unit leaves salvage when it is
// lost.
#pragma once

#include <cstdint>

namespace velmora::test {
class GameDataWriter;
}

namespace velmora::demo {

// The offered unit row that carries the ground drill (not a command row,
// not a gun, not a generator; the skirmish's fortresses carry one).
inline constexpr int kDemoDrillRow = 25;
inline constexpr const char* kDemoDrillName = "GROUND DRILL";
inline constexpr const char* kDemoDrillShortName = "DRILL";

// The drill: how near a deposit must lie for the arm to swing down (its
// reach), how long its tool is (it works within twice that; it takes in
// full within half of it, less and less further out, nothing at twice
// it), the energy a working tick costs and what it takes from the deposit
// each tick. A hill is drawn about as wide in radius as the tool is long
// (demo_deposits.h): over the hill's rim the drill still takes two thirds
// of what it takes over the middle, and a hill's radius beyond the rim
// nothing.
inline constexpr float kDemoDrillReach = 100.0f;
inline constexpr float kDemoDrillToolLength = 32.0f;
inline constexpr float kDemoDrillEnergyPerTick = 0.4f;
inline constexpr uint32_t kDemoDrillTake = 3;
// The energy the drill holds, and the most it draws a tick to fill up
// again: its 40 in eight ticks, far more than a working tick spends, and
// little enough that a generator (kDemoGeneratorOutput, 30) covers what
// the units round it draw together, two cannons (10 each), the drill and
// a missile battery's charge (a sixth).
inline constexpr float kDemoDrillEnergyCapacity = 40.0f;
inline constexpr float kDemoDrillChargeRate = 5.0f;

// The resource pieces: projectile rows 53..56 crystal, 57..60 ore, 61..64
// rock, one per size level.
inline constexpr int kDemoResourceFirstRow = 53;
inline constexpr int kDemoResourceRowCount = 12;

// The drill row, the resource rows and every unit's salvage.
void SetDemoGathering(test::GameDataWriter& data);

}  // namespace velmora::demo
