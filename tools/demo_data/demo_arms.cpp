#include "demo_arms.h"

#include "demo_gathering.h"

#include "fort/fort_file.h"
#include "support/gamedata_writer.h"
#include "unit/fire_on_command.h"

namespace velmora::demo {

namespace {

namespace g = test::gamedata;

constexpr int kProjRows = 114;

// Unit hooks: the first starts a unit's own actions when it is built, the
// second links a command unit to its fortress; the first removal hook
// unlinks it again.
constexpr uint8_t kStartActionsHook = 1, kLinkCommandHook = 2, kUnlinkCommandHook = 1;
// Actions: automatic fire (second family), the weapon cycle (first family,
// variant 0: one shot from launch point 0).
constexpr uint8_t kAutoFireAction = 5;
constexpr uint8_t kDriveEngineAction = 8, kRepairAidAction = 9;
constexpr uint8_t kWeaponCycleAction = 2;

// The shell's object flags: it collides, is tested against fortresses,
// damages other fortresses' units and craters their hexes, and dies at the
// end of its lifetime.
constexpr uint32_t kShellFlags = 0x1 | 0x10 | 0x20 | 0x1000 | 0x4000000;
constexpr uint16_t kSilent = 65535;

void SetPair(test::GameDataWriter& data, int row, size_t offset, float value) {
    data.SetUnitF32(row, offset, value);
    data.SetUnitF32(row, offset + 4, value);
}

// A gun: charged by the fortress's generators, a shot every 40 ticks while
// a hostile unit lies between 1/3 and 180 away (both double against low
// targets), fixed (it fires whatever its bearing), accurate. The pointer
// aims it at a fortress between 58 and 180 away (its strength times its
// scale, less 2, up to its strength times its outer reach factor).
void SetGun(test::GameDataWriter& data, int row) {
    data.SetUnitU32(row, g::kUnitWeaponFlags, kDemoEnergyGaugeFlag);
    SetPair(data, row, g::kUnitEnergyCapacity, kDemoGunEnergyCapacity);
    SetPair(data, row, g::kUnitChargeRate, kDemoGunChargeRate);
    SetPair(data, row, g::kUnitReloadTime, kDemoGunReloadTicks);
    SetPair(data, row, g::kUnitFiringRange, kDemoGunFiringRange);
    SetPair(data, row, g::kUnitStrength, kDemoGunStrength);
    data.SetUnitF32(row, g::kUnitReachFactorOuter, kDemoGunReachFactor);
    SetPair(data, row, g::kUnitArc2, 3.2f);
    SetPair(data, row, g::kUnitAccuracy, 95.0f);
    data.SetUnitU8(row, g::kUnitWeaponProj, uint8_t(kDemoShellRow));
    data.SetUnitU8(row, g::kUnitBuildHook, kStartActionsHook);
    data.SetUnitU8(row, g::kUnitFamilyB, kAutoFireAction);
    data.SetUnitU8(row, g::kUnitFamilyAAction, kWeaponCycleAction);
    data.SetUnitU8(row, g::kUnitFamilyAVariant, 0);
}

void SetGenerator(test::GameDataWriter& data, int row) {
    data.SetUnitU32(row, g::kUnitWeaponFlags, kDemoSupplyGaugeFlag);
    SetPair(data, row, g::kUnitGeneration, kDemoGeneratorOutput);
}

// A unit whose own action (second family) runs on the energy the
// generators charge it with, spending `perTick` of it while it works; its
// strength is the power it adds to the fortress.
void SetPoweredAction(test::GameDataWriter& data, int row, uint8_t action, float perTick) {
    data.SetUnitU32(row, g::kUnitWeaponFlags, kDemoEnergyGaugeFlag);
    SetPair(data, row, g::kUnitEnergyCapacity, kDemoPoweredEnergyCapacity);
    SetPair(data, row, g::kUnitChargeRate, kDemoPoweredChargeRate);
    SetPair(data, row, g::kUnitStrength, kDemoPoweredStrength);
    data.SetUnitU8(row, g::kUnitBuildHook, kStartActionsHook);
    data.SetUnitU8(row, g::kUnitFamilyB, action);
    data.SetUnitU8(row, g::kUnitFamilyB + 1, 0);
    data.SetUnitF32(row, g::kUnitFamilyBParams, perTick);
}

// The missile battery: no gun of its own (it never fires by itself), a
// weapon that fires on command once charged full (a full charge is one
// volley: the shot spends it all), and the weapon cycle of a fixed
// five-point launcher: five missiles at once, each 60 degrees round from
// the last, aimed a short way out (its firing range) and kept within its
// strength's reach. Its row's gauge shows its charge.
constexpr float kMissileAimDistance = 25.0f;
constexpr float kMissileChargeRate = kDemoMissileEnergyCapacity / kDemoMissileChargeTicks;
void SetMissileBattery(test::GameDataWriter& data, int row) {
    data.SetUnitI16(row, g::kUnitClass, int16_t(kDemoMissileModelKind));
    data.SetUnitU32(row, g::kUnitWeaponFlags, kFireOnCommandFlags | kDemoEnergyGaugeFlag);
    SetPair(data, row, g::kUnitEnergyCapacity, kDemoMissileEnergyCapacity);
    SetPair(data, row, g::kUnitChargeRate, kMissileChargeRate);
    SetPair(data, row, g::kUnitFiringRange, kMissileAimDistance);
    SetPair(data, row, g::kUnitStrength, 60.0f);
    data.SetUnitF32(row, g::kUnitReachFactor, 1.0f);
    SetPair(data, row, g::kUnitAccuracy, 95.0f);
    data.SetUnitU8(row, g::kUnitWeaponProj, uint8_t(kDemoMissileProjRow));
    data.SetUnitU8(row, g::kUnitFamilyAAction, kWeaponCycleAction);
    data.SetUnitU8(row, g::kUnitFamilyAVariant, 0);
}

// The missile: launched straight up, it climbs to 30 above the fortresses'
// base, flies to its aim point at 3 a tick, picks the nearest hex that
// carries a unit of the nearest enemy fortress within its reach, flies over
// it and drops onto it. With no enemy in reach it drops where it is.
constexpr uint32_t kMissileFlags = 0x1 | 0x10 | 0x20 | 0x1000 | 0x4000 | 0x4000000;
constexpr uint8_t kMissileAimUp = 2, kMissileSeeks = 7, kMissileFindsAUnitOfTheNearestEnemy = 5;
void SetMissile(test::GameDataWriter& data) {
    const int r = kDemoMissileProjRow;
    data.SetProjU8(r, g::kProjKind, 1);
    data.SetProjU8(r, g::kProjAimMode, kMissileAimUp);
    data.SetProjF32(r, g::kProjPull, 1.5f);
    data.SetProjI16(r, g::kProjLifetime, 600);
    data.SetProjU8(r, g::kProjMotionKind, kMissileSeeks);
    data.SetProjF32(r, g::kProjClimb, 30.0f);
    data.SetProjF32(r, g::kProjSeekSpeed, 3.0f);
    data.SetProjF32(r, g::kProjRise, 2.0f);
    data.SetProjF32(r, g::kProjGravity, 0.05f);
    data.SetProjU8(r, g::kProjTargetHexChoice, kMissileFindsAUnitOfTheNearestEnemy);
    data.SetProjF32(r, g::kProjTargetHexReach, kDemoMissileReach);
    data.SetProjF32(r, g::kProjDamage, kDemoMissileDamage);
    data.SetProjU8(r, g::kProjDamageKind, 1);
    data.SetProjF32(r, g::kProjRadius, 0.5f);
    data.SetProjU32(r, g::kProjObjectFlags, kMissileFlags);
}

// A lobbed shell that seeks its aim point at 4 a tick.
void SetShell(test::GameDataWriter& data) {
    const int r = kDemoShellRow;
    data.SetProjU8(r, g::kProjKind, 1);
    data.SetProjU8(r, g::kProjAimMode, 1);
    data.SetProjI16(r, g::kProjLifetime, 300);
    data.SetProjU8(r, g::kProjMotionKind, 1);
    data.SetProjF32(r, g::kProjDamage, kDemoShellDamage);
    data.SetProjU8(r, g::kProjDamageKind, 1);
    data.SetProjF32(r, g::kProjRadius, 0.5f);
    data.SetProjF32(r, g::kProjGravity, 0.05f);
    data.SetProjF32(r, g::kProjSeekSpeed, 4.0f);
    data.SetProjF32(r, g::kProjMinFlightTime, 6.0f);
    data.SetProjF32(r, g::kProjLoft, 0.5f);
    data.SetProjU32(r, g::kProjObjectFlags, kShellFlags);
}

// The smoke puff: launched with a straight rise (aim mode 2: the pull is
// its climb a tick, without gravity), flying straight and ending at the
// end of its lifetime.
constexpr uint32_t kDiesAtLifetime = 0x4000000;
constexpr uint8_t kRisesAtPull = 2;
void SetSmokePuff(test::GameDataWriter& data) {
    const int r = kDemoSmokeRow;
    data.SetProjU8(r, g::kProjKind, uint8_t(kDemoSmokeModelKind));
    data.SetProjU8(r, g::kProjAimMode, kRisesAtPull);
    data.SetProjF32(r, g::kProjPull, kDemoSmokeRise);
    data.SetProjI16(r, g::kProjLifetime, int16_t(kDemoSmokeLifetime));
    data.SetProjU32(r, g::kProjObjectFlags, kDiesAtLifetime);
}

}  // namespace

bool IsDemoGunRow(int row) {
    return row > 0 && row < kDemoOfferedRows && row % 2 == 0 && (row < kCommandTypeFirst || row > kCommandTypeLast);
}

bool IsDemoMissileRow(int row) { return row == kDemoMissileRow; }

bool IsDemoGeneratorRow(int row) {
    return row < kDemoOfferedRows && row % 4 == 3 && (row < kCommandTypeFirst || row > kCommandTypeLast);
}

namespace {

// Build classes (the category byte's low three bits).
constexpr uint8_t kAttackClass = 1, kEnergyClass = 2, kMovementClass = 3, kDefenceClass = 4, kSpecialClass = 5,
                  kOtherClass = 6;

bool IsCommandRow(int row) { return row >= kCommandTypeFirst && row <= kCommandTypeLast; }

}  // namespace

DemoRole DemoUnitRole(int row) {
    if (IsCommandRow(row)) return DemoRole::kCommandTower;
    if (IsDemoGunRow(row)) return DemoRole::kCannon;
    if (IsDemoMissileRow(row)) return DemoRole::kMissileBattery;
    if (IsDemoGeneratorRow(row)) return DemoRole::kGenerator;
    if (row == kDemoDriveRow) return DemoRole::kDriveEngine;
    if (row == kDemoRepairRow) return DemoRole::kRepairAid;
    if (row == kDemoDrillRow) return DemoRole::kDrill;
    return DemoRole::kArmour;
}

DemoRole DemoKindRole(int kind) {
    return kind == kDemoMissileModelKind ? DemoRole::kMissileBattery : DemoUnitRole(kind);
}

float DemoUnitHitPoints(int row) {
    switch (DemoUnitRole(row)) {
        case DemoRole::kCommandTower: return 400.0f;
        case DemoRole::kArmour: return 200.0f;
        case DemoRole::kCannon: return 100.0f;
        case DemoRole::kMissileBattery: return 120.0f;
        case DemoRole::kDriveEngine: return 80.0f;
        case DemoRole::kDrill: return 80.0f;
        case DemoRole::kRepairAid: return 70.0f;
        case DemoRole::kGenerator: return 60.0f;
    }
    return 100.0f;
}

uint8_t DemoUnitCategory(int row) {
    if (IsCommandRow(row)) return kOtherClass;
    if (IsDemoGunRow(row) || IsDemoMissileRow(row)) return kAttackClass;
    if (IsDemoGeneratorRow(row)) return kEnergyClass;
    if (row == kDemoDriveRow) return kMovementClass;
    if (row == kDemoRepairRow || row == kDemoDrillRow) return kSpecialClass;
    return kDefenceClass;
}

std::string DemoUnitName(int row) {
    if (row == kDemoDrillRow) return kDemoDrillName;
    const char* kind = IsCommandRow(row)       ? "COMMAND TOWER"
                       : IsDemoGunRow(row)       ? "CANNON"
                       : IsDemoMissileRow(row)   ? "MISSILE BATTERY"
                       : IsDemoGeneratorRow(row) ? "GENERATOR"
                       : row == kDemoDriveRow    ? "DRIVE ENGINE"
                       : row == kDemoRepairRow   ? "REPAIR AID"
                                                 : "ARMOUR";
    return std::string(kind) + " " + std::to_string(row);
}

const char* DemoUnitDescription(int row) {
    if (IsCommandRow(row)) return "HOLDS THE FORTRESS TOGETHER";
    if (IsDemoGunRow(row)) return "FIRES SHELLS AT ENEMY UNITS";
    if (IsDemoMissileRow(row))
        return "ONCE CHARGED, FIRES FIVE MISSILES WHEN SELECTED AND SPACE IS PRESSED (OR ON ACTIVATE): EACH FALLS "
               "ON A UNIT OF THE NEAREST ENEMY FORTRESS";
    if (IsDemoGeneratorRow(row)) return "CHARGES THE UNITS IT TOUCHES";
    if (row == kDemoDriveRow) return "PUSHES THE FORTRESS FORWARD";
    if (row == kDemoRepairRow) return "HELPS MEND THE FORTRESS'S DAMAGED UNITS";
    if (row == kDemoDrillRow)
        return "TAKES CRYSTAL, ORE OR ROCK FROM THE HILL UNDER THE FORTRESS: HOVER OVER A DEPOSIT AND WHAT IT SHEDS "
               "FALLS ON THE DECK";
    return "TAKES HITS FOR THE UNITS BEHIND IT";
}

void SetDemoArms(test::GameDataWriter& data) {
    for (int row = 0; row < data.unitCount; ++row) {
        // Every damage kind hits in full.
        for (int kind = 0; kind < 4; ++kind) data.SetUnitF32(row, g::kUnitArmour + 4 * size_t(kind), 1.0f);
        data.SetUnitF32(row, g::kUnitContactFactor, 1.0f);
        data.SetUnitF32(row, g::kUnitMass, 1.0f);
        data.SetUnitF32(row, g::kUnitMaxHp, DemoUnitHitPoints(row));
        if (row >= kCommandTypeFirst && row <= kCommandTypeLast) {
            data.SetUnitU8(row, g::kUnitBuildHook, kLinkCommandHook);
            data.SetUnitU8(row, g::kUnitRemovalHook, kUnlinkCommandHook);
        } else if (IsDemoGunRow(row)) {
            SetGun(data, row);
        } else if (IsDemoMissileRow(row)) {
            SetMissileBattery(data, row);
        } else if (IsDemoGeneratorRow(row)) {
            SetGenerator(data, row);
        } else if (row == kDemoDriveRow) {
            SetPoweredAction(data, row, kDriveEngineAction, 0.5f);
        } else if (row == kDemoRepairRow) {
            SetPoweredAction(data, row, kRepairAidAction, 0.5f);
        }
    }
    for (int r = 0; r < kProjRows; ++r) {
        data.SetProjU8(r, g::kProjIndex, uint8_t(r));
        data.SetProjU32(r, g::kProjLaunchSound, kSilent);
    }
    SetShell(data);
    SetMissile(data);
    SetSmokePuff(data);
}

}  // namespace velmora::demo
