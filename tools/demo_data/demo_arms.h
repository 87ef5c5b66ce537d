// The demo's fighting units: guns that find and shoot hostile units by
// themselves, generators that charge them, the shell the guns fire, and
// the command units' links to their fortresses.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::test {
class GameDataWriter;
}

namespace velmora::demo {

// The projectile rows of the guns' shell and of the missile battery's
// missile.
inline constexpr int kDemoShellRow = 10;
inline constexpr int kDemoMissileProjRow = 11;
// The smoke puff row (the one the game's structures and worn deposits
// puff), drawn with the effect model of kind kDemoSmokeModelKind; it
// rises kDemoSmokeRise a tick and is gone after kDemoSmokeLifetime ticks.
inline constexpr int kDemoSmokeRow = 73;
inline constexpr int kDemoSmokeModelKind = 41;
inline constexpr float kDemoSmokeRise = 0.35f;
inline constexpr int kDemoSmokeLifetime = 60;
// The shell's damage.
inline constexpr float kDemoShellDamage = 20.0f;

// The gun: the energy it holds and draws a tick, the ticks between its
// shots, its strength and the factor its reach is that strength times
// (the farthest a target may stand), and its firing range (its nearest
// reach is that over four times the factor).
inline constexpr float kDemoGunEnergyCapacity = 20.0f;
inline constexpr float kDemoGunChargeRate = 10.0f;
inline constexpr float kDemoGunReloadTicks = 40.0f;
inline constexpr float kDemoGunStrength = 60.0f;
inline constexpr float kDemoGunReachFactor = 3.0f;
inline constexpr float kDemoGunFiringRange = 4.0f;
// The second gauge of a unit's row in the selection tree and the rows of
// the information panel that go with it (bits of the type's flag word):
// the unit's energy against its capacity ("CAPACITY-"), or its group's
// supply and demand ("SUPPLY-", "DEMAND-").
inline constexpr uint32_t kDemoEnergyGaugeFlag = 0x2, kDemoSupplyGaugeFlag = 0x8;
// What a generator gives its group of touching units each tick.
inline constexpr float kDemoGeneratorOutput = 30.0f;
// The drive engine and the repair aid: the energy they hold and draw a
// tick, and the power each adds to the fortress's drive or its repairs.
inline constexpr float kDemoPoweredEnergyCapacity = 20.0f;
inline constexpr float kDemoPoweredChargeRate = 10.0f;
inline constexpr float kDemoPoweredStrength = 1.0f;

// The unit rows offered for building (0 up to this, but the command
// rows); the rows after them are held back, built in no game of the set.
//
// What a row does follows from its number, not from a table of roles:
// every second offered row (2, 4, 6 ...) carries a gun and the rows after
// every fourth (3, 7, 11 ...) a generator; the command rows (8 to 12) stay
// command units; rows 5, 21 and 29 are the missile battery, the repair aid
// and the drive engine, row 25 the ground drill (demo_gathering.h); every
// other row is armour (DemoUnitRole). Its name, build class, hit points,
// costs, model, library picture, figures and texts all follow from that
// role. So a row offered by raising this count takes the role its number
// gives (row 30 a gun, row 31 a generator, row 33 armour); a unit that
// does something new needs a role of its own here and in what follows
// from the role.
inline constexpr int kDemoOfferedRows = 30;

// What a unit row of the demo does, by the rules above.
bool IsDemoGunRow(int row);
bool IsDemoGeneratorRow(int row);

// The missile battery: a weapon that fires only on command (Space, or the
// information panel's ACTIVATE, with the battery selected), once its
// generators have charged it full. It launches five missiles round
// itself; each climbs, goes a little way out, then picks a unit of the
// nearest enemy fortress within its reach and drops on it. Its row is
// offered for building (an attack unit) at a price the starting stocks do
// not cover; its model kind is that of a fixed five-point launcher.
inline constexpr int kDemoMissileRow = 5;
inline constexpr int kDemoMissileModelKind = 35;
bool IsDemoMissileRow(int row);
// Its missile's reach from where it turns to look for a target, its
// damage, the missiles of a volley (its model kind's launcher fires five),
// the battery's energy (a full charge fires one volley) and the ticks a
// full charge takes (about twelve seconds).
inline constexpr float kDemoMissileReach = 320.0f;
inline constexpr float kDemoMissileDamage = 25.0f;
inline constexpr int kDemoMissileVolley = 5;
inline constexpr float kDemoMissileEnergyCapacity = 60.0f;
inline constexpr float kDemoMissileChargeTicks = 360.0f;

// Two offered rows no design of the set carries stand for the kinds the
// other rows leave out: a drive engine that pushes the fortress forward
// (a movement unit) and a repair aid that helps mend its damaged units (a
// special unit).
inline constexpr int kDemoDriveRow = 29;
inline constexpr int kDemoRepairRow = 21;

// What a unit row is, by the rules above (the ground drill's row is
// demo_gathering's); every other offered or held-back row is armour.
enum class DemoRole { kArmour, kCannon, kGenerator, kMissileBattery, kDriveEngine, kRepairAid, kDrill, kCommandTower };
DemoRole DemoUnitRole(int row);
// What a model kind (a row of the unit model table, a unit type's class)
// draws: the row of that kind's role (the missile battery's kind is its
// own, past the offered rows).
DemoRole DemoKindRole(int kind);

// The hit points of a unit row, by its role: armour, which only takes
// hits, holds twice a cannon's; a generator is fragile; the command tower
// is built to last.
float DemoUnitHitPoints(int row);

// The build class of a unit row, by what the row does: the guns and the
// missile battery are attack units (the jewels and the pointer give the
// guns their targets), the
// generators energy units, the drive engine a movement unit, the repair
// aid a special unit, the command rows other units (a design may not hold
// class 0, and the command unit comes with every design), every other row
// a defence unit (armour that only takes hits); the ground drill is a
// special unit too.
uint8_t DemoUnitCategory(int row);
// The row's long name, which says what it is and tells the rows apart
// ("CANNON 2", "GENERATOR 3", "DRIVE ENGINE 29", "REPAIR AID 21",
// "MISSILE BATTERY 5", "COMMAND TOWER 8", "ARMOUR 1"), and the
// line that says what it does.
std::string DemoUnitName(int row);
const char* DemoUnitDescription(int row);

// Sets the guns, the generators, the drive engine, the repair aid, the
// missile battery, the command links and the armour of every unit, the
// shell and the missile; every other projectile row is numbered and
// silent.
void SetDemoArms(test::GameDataWriter& data);

}  // namespace velmora::demo
