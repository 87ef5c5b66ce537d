// The demo's gathering: the ore hills are deposits (a world entry with hit
// points and salvage that their model type names), a ground drill a player
// can place wears a deposit down from above, the resource pieces that a
// deposit or a lost unit sheds fall onto the fortress that catches them,
// and every unit leaves salvage when it is lost.
#pragma once

#include <cstdint>

namespace velmora::test {
class GameDataWriter;
}

namespace velmora::demo {

// The offered unit row that carries the ground drill (not a command row,
// not a gun, not a generator; no design of the set holds it).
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

// The world entry of the ore hills, named by the fourth word of their line
// in the valley's model list: its hit points, its salvage (what the whole
// hill sheds as it is worn down), its debris class (2: every piece ore),
// and how often and how hard it wears itself down while a fortress is
// near.
inline constexpr const char* kDemoDepositEntry = "OreDeposit";
inline constexpr float kDemoDepositHitPoints = 6000.0f;
inline constexpr float kDemoDepositSalvage = 3000.0f;
inline constexpr float kDemoDepositDebrisClass = 2.0f;
inline constexpr float kDemoDepositSelfWearMs = 5000.0f;
inline constexpr float kDemoDepositSelfWear = 30.0f;

// The resource pieces: projectile rows 53..56 crystal, 57..60 ore, 61..64
// rock, one per size level.
inline constexpr int kDemoResourceFirstRow = 53;
inline constexpr int kDemoResourceRowCount = 12;

// The drill row, the resource rows and every unit's salvage.
void SetDemoGathering(test::GameDataWriter& data);
// Appends the deposit's world entry (after the set's other entries).
void AddDemoDepositEntry(test::GameDataWriter& data);

}  // namespace velmora::demo
