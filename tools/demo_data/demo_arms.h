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
// The shell's damage, the hit points of every unit and those of the
// command units, which are built to last.
inline constexpr float kDemoShellDamage = 20.0f;
inline constexpr float kDemoUnitHitPoints = 100.0f;
inline constexpr float kDemoCommandUnitHitPoints = 400.0f;

// What a unit row of the demo does: of the offered rows, every second row
// (2, 4, 6 ...) carries a gun and the rows after every fourth (3, 7, 11
// ...) a generator; the command rows stay command units.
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
// damage, and the battery's energy (a full charge fires one volley).
inline constexpr float kDemoMissileReach = 320.0f;
inline constexpr float kDemoMissileDamage = 25.0f;
inline constexpr float kDemoMissileEnergyCapacity = 60.0f;

// Two offered rows no design of the set carries stand for the kinds the
// other rows leave out: a drive engine that pushes the fortress forward
// (a movement unit) and a repair aid that helps mend its damaged units (a
// special unit).
inline constexpr int kDemoDriveRow = 29;
inline constexpr int kDemoRepairRow = 21;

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
