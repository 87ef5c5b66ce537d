#include "support/fort/fort_tuning_fixture.h"

#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "unit/moving_object.h"

#include <cstring>
#include <string>
#include <vector>

namespace velmora::test {

void SetRoundNumberTuning() {
    FortTuning& t = TheFortTuning();
    std::memset(&t, 0, sizeof t);
    t.At(0) = kTestNormalHexMass;
    t.At(4) = kTestFortifiedHexMass;
    for (int r = 0; r < 3; ++r) {
        t.At(8 + 4 * size_t(r)) = 1.0f;
        t.At(20 + 4 * size_t(r)) = 2.0f;
    }
    t.At(0x68) = kTestNormalHexHitPoints;
    t.At(0x6c) = kTestFortifiedHexHitPoints;
    t.At(0x70) = 4.0f;
    t.At(0x74) = 8.0f;
    t.At(412) = kTestFlightHeight;
}

void SetRoundFlightTuning() {
    FortTuning& t = TheFortTuning();
    t.At(0xA4) = 1.0f;   // turn base
    t.At(0xB4) = 1.0f;
    t.At(0xBC) = 0.1f;   // turn rate base
    t.At(0xB0) = 1.0f;
    t.At(0xC0) = 20.0f;
    t.At(0x78) = 1.0f;   // thrust base
    t.At(0x8C) = 1.0f;
    t.At(0x7C) = 0.5f;   // reverse factor
    t.At(0x94) = 2.0f;   // speed base
    t.At(0x88) = 1.0f;
    t.At(0x98) = 4.0f;
    t.At(0x9C) = 2.0f;
    t.At(0xA0) = 1.0f;
}

float TestCommandRadius(int row) { return 10.0f + 5.0f * float(row - kTestUnitCommand8); }

void InstallSmallUnitTable() {
    for (int row = 0; row < kUnitTypeCount; ++row) std::memset(UnitTypeAt(row), 0, sizeof(UnitType));
    auto base = [](int row, float tech, float hp) -> UnitType& {
        UnitType& u = *UnitTypeAt(row);
        u.techLevel = tech;
        u.maxHitPoints = hp;
        u.mass = kTestUnitMass;
        u.buildable = 1;
        u.category = 1;
        for (float& c : u.cost) c = 1.0f;
        return u;
    };
    // Each names the footprint of its model: "1d.unt" is one hex ("F_1D"),
    // "3g.unt" a hex and its six neighbours ("F_3G").
    UnitType& small = base(kTestUnitSmall, 2.0f, kTestUnitHitPoints);
    small.unitClass = kTestSmallUnitModel;
    small.bodyFootprint = kTestSmallUnitFootprint;
    UnitType& large = base(kTestUnitLarge, 5.0f, kTestLargeUnitHitPoints);
    large.unitClass = kTestLargeUnitModel;
    large.bodyFootprint = kTestLargeUnitFootprint;
    UnitType& shield = base(kTestUnitShield, 4.0f, kTestUnitHitPoints);
    shield.unitClass = 6;
    shield.bodyFootprint = kTestShieldUnitFootprint;
    UnitType& weapon = base(kTestUnitWeapon, 7.0f, kTestUnitHitPoints);
    weapon.weaponProjType = 1;
    weapon.bodyFootprint = kTestWeaponUnitFootprint;
    for (int row = kTestUnitCommand8; row <= kTestUnitCommand12; ++row) {
        UnitType& command = base(row, 1.0f, kTestUnitHitPoints);
        command.unitClass = int16_t(row);
        command.typeParams[0] = TestCommandRadius(row);
        command.buildHook = 2;    // links the command unit to its fortress
        command.removalHook = 1;  // and unlinks it
    }
    // A leading terminator keeps offset 0 an empty text when the block was
    // empty, so the first two names of every row stay "".
    std::string block(1, '\0');
    std::vector<size_t> starts;
    for (const char* name : kTestShortNames) {
        starts.push_back(block.size());
        block += name;
        block += '\0';
    }
    const uint32_t blockStart = AppendUnitDataStrings(block.data(), block.size());
    for (int row = 0; row < kTestShortNameRows; ++row)
        if (kTestShortNames[row][0]) UnitTypeAt(row)->nameOffset[2] = blockStart + uint32_t(starts[size_t(row)]);
    // Designs place only units whose model is there: every class of the
    // table gets an empty model (freed with the model table).
    for (int row = 0; row < kUnitTypeCount; ++row) {
        const int16_t model = UnitTypeAt(row)->unitClass;
        if (model >= 0 && model < kUnitModelCount && !UnitModelTable[model]) UnitModelTable[model] = new Model;
    }
}

namespace {

// What the aimed shot and the battle's shell have alike: aimed, damage of
// kind 1, radius 0.5, falling under a gravity of 0.01.
void MakeAimedShell(ProjType& p) {
    p.kind = 1;
    p.aimMode = 1;
    p.damage = kTestShellDamage;
    p.damageKind = 1;
    p.radius = 0.5f;
    p.gravity = 0.01f;
    p.minFlightTime = 4.0f;
}

}  // namespace

void InstallSmallProjTable() {
    for (int row = 0; row < kProjTypeCount; ++row) {
        ProjType& p = *ProjTypeAt(row);
        std::memset(&p, 0, sizeof p);
        p.index = uint8_t(row);
        p.launchSound = 65535;
    }
    ProjType& shell = *ProjTypeAt(kTestProjShell);
    MakeAimedShell(shell);
    shell.lifetime = 100;
    shell.seekSpeed = 2.0f;
    ProjType& missile = *ProjTypeAt(kTestProjMissile);
    missile.kind = 8;
    missile.category = 5;
    missile.lifetime = 200;
    missile.damage = kTestMissileDamage;
    missile.damageKind = 2;
    missile.dodge = 1;
    missile.radius = 0.8f;
    missile.seekSpeed = 1.5f;
    ProjType& crystal = *ProjTypeAt(kTestProjCrystal);
    crystal.kind = 30;
    crystal.groupFlags = 0x10000;
    crystal.radius = 1.0f;
    crystal.effectValue = 5.0f;
    ProjType& debris = *ProjTypeAt(kTestProjDebris);
    debris.kind = 40;
    debris.lifetime = 30;
    debris.effectKind = 3;
    debris.effectUnitType = int16_t(kTestUnitSmall);
    ProjType& battle = *ProjTypeAt(kTestProjBattleShell);
    MakeAimedShell(battle);
    battle.motionKind = 1;
    battle.lifetime = int16_t(kTestBattleShellLifetime);
    battle.seekSpeed = kTestBattleShellSeekSpeed;
    battle.loft = 0.5f;
    battle.objectFlags = kObjectCollides | kObjectDamagesOtherUnits | kObjectCratersOtherHexes | kObjectFortChecks |
                         kObjectWorldChecks | kObjectDiesAtLifetime;
}

}  // namespace velmora::test
