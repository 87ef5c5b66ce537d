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

// The projectile row of the guns' shell.
inline constexpr int kDemoShellRow = 10;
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

// Two offered rows no design of the set carries stand for the kinds the
// other rows leave out: a drive engine that pushes the fortress forward
// (a movement unit) and a repair aid that helps mend its damaged units (a
// special unit).
inline constexpr int kDemoDriveRow = 29;
inline constexpr int kDemoRepairRow = 21;

// The build class of a unit row, by what the row does: the guns are
// attack units (the jewels and the pointer give them their targets), the
// generators energy units, the drive engine a movement unit, the repair
// aid a special unit, the command rows other units (a design may not hold
// class 0, and the command unit comes with every design), every other row
// a defence unit (armour that only takes hits).
uint8_t DemoUnitCategory(int row);
// The row's long name, which says what it is and tells the rows apart
// ("CANNON 2", "GENERATOR 3", "DRIVE ENGINE 29", "REPAIR AID 21",
// "COMMAND TOWER 8", "ARMOUR 1"), and the
// line that says what it does.
std::string DemoUnitName(int row);
const char* DemoUnitDescription(int row);

// Sets the guns, the generators, the drive engine, the repair aid, the
// command links and the armour of every unit, and the shell; every other projectile row is numbered and
// silent.
void SetDemoArms(test::GameDataWriter& data);

}  // namespace velmora::demo
