// Round-number game data for fortress tests: hex hit points 100 and 200,
// masses 1 and 2, costs 1/1/1 and 2/2/2; a small unit table.
#pragma once

#include "game/unit_data.h"

namespace velmora::test {

inline constexpr float kTestNormalHexHitPoints = 100.0f;
inline constexpr float kTestFortifiedHexHitPoints = 200.0f;
inline constexpr float kTestNormalHexMass = 1.0f;
inline constexpr float kTestFortifiedHexMass = 2.0f;
inline constexpr float kTestFlightHeight = 6.0f;

// Rows of the small unit table.
enum TestUnitType : int {
    kTestUnitSmall = 1,      // one hex, tech level 2 (loss sound variant 2)
    kTestUnitLarge = 2,      // seven hexes, tech level 5 (variant 1)
    kTestUnitShield = 3,     // class 6: takes its share of hits
    kTestUnitWeapon = 4,     // fires projectile type 1, tech level 7 (variant 0)
    kTestUnitCommand8 = 8,   // command units 8..12: class = row, build radius in typeParams[0]
    kTestUnitCommand12 = 12,
};
// The short names (third names) of the rows, as design files carry them;
// every row of the small table is of build category 1.
inline constexpr int kTestShortNameRows = 13;
inline constexpr const char* kTestShortNames[kTestShortNameRows] = {
    "", "SMALL", "LARGE", "SHIELD", "WEAPON", "", "", "", "CMD8", "CMD9", "CMD10", "CMD11", "CMD12"};
inline constexpr float kTestUnitHitPoints = 50.0f;
inline constexpr float kTestLargeUnitHitPoints = 150.0f;
inline constexpr float kTestUnitMass = 3.0f;
// The models and body footprints of the one-hex and the seven-hex unit.
inline constexpr int16_t kTestSmallUnitModel = 33;      // "1d.unt"
inline constexpr int16_t kTestSmallUnitFootprint = 3;   // "F_1D": the anchor alone
inline constexpr int16_t kTestLargeUnitModel = 56;      // "3g.unt"
inline constexpr int16_t kTestLargeUnitFootprint = 50;  // "F_3G": the anchor and its neighbours
inline constexpr int16_t kTestShieldUnitFootprint = 110;  // "F_5J" of model 6, "5j.unt"
inline constexpr int16_t kTestWeaponUnitFootprint = 36;   // "F_2X" of model 0, "2x.unt"

// Fills the tuning record with the round numbers (everything else 0).
void SetRoundNumberTuning();
// Sets the flight constants to round numbers (turn, thrust, reverse and
// speed factors; mass factor 0 for the small test fortresses).
void SetRoundFlightTuning();
// Fills the unit table with the small table (every other row zero) and
// appends the short names to the string block.
void InstallSmallUnitTable();

// Rows of the small projectile table.
enum TestProjType : int {
    kTestProjShell = 1,     // aimed shot: damage 20 of kind 1, radius 0.5, 100 ticks
    kTestProjMissile = 2,   // seeking missile (category 5), damage 40 of kind 2
    kTestProjCrystal = 3,   // resource object: crystal (group 0x10000)
    kTestProjDebris = 4,    // effect, kind 3 places a unit (row kTestUnitSmall)
    // A battle's shell: aimed, it falls under its gravity, hits fortresses
    // (craters and damages the other side's), the world and the ground,
    // and dies at its lifetime of kTestBattleShellLifetime ticks.
    kTestProjBattleShell = 5,
};
inline constexpr int kTestBattleShellLifetime = 30;
inline constexpr float kTestBattleShellSeekSpeed = 20.0f;
inline constexpr float kTestShellDamage = 20.0f;
inline constexpr float kTestMissileDamage = 40.0f;
// Fills the projectile table with the small table (every other row zero,
// every row's index its own).
void InstallSmallProjTable();
// The build radius of command row 8..12: 10 + 5 per class step (the
// records' +0x130 value).
float TestCommandRadius(int row);

}  // namespace velmora::test
