// The demo's fighting units: guns that find and shoot hostile units by
// themselves, generators that charge them, the shell the guns fire, and
// the command units' links to their fortresses.
#pragma once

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

// Sets the guns, the generators, the command links and the armour of
// every unit, and the shell; every other projectile row is numbered and
// silent.
void SetDemoArms(test::GameDataWriter& data);

}  // namespace velmora::demo
