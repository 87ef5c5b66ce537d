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
// reach), how long its tool is (it works within twice that), the energy a
// working tick costs and what it takes from the deposit each tick.
inline constexpr float kDemoDrillReach = 100.0f;
inline constexpr float kDemoDrillToolLength = 25.0f;
inline constexpr float kDemoDrillEnergyPerTick = 0.4f;
inline constexpr uint32_t kDemoDrillTake = 3;
inline constexpr float kDemoDrillEnergyCapacity = 40.0f;
inline constexpr float kDemoDrillChargeRate = 10.0f;

// The resource pieces: projectile rows 53..56 crystal, 57..60 ore, 61..64
// rock, one per size level.
inline constexpr int kDemoResourceFirstRow = 53;
inline constexpr int kDemoResourceRowCount = 12;

// The drill row, the resource rows and every unit's salvage.
void SetDemoGathering(test::GameDataWriter& data);

}  // namespace velmora::demo
