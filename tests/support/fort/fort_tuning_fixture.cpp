#include "support/fort/fort_tuning_fixture.h"

#include <cstring>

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

float TestCommandRadius(int row) { return 10.0f + 5.0f * float(row - kTestUnitCommand8); }

void InstallSmallUnitTable() {
    for (int row = 0; row < kUnitTypeCount; ++row) std::memset(UnitTypeAt(row), 0, sizeof(UnitType));
    auto base = [](int row, float tech, float hp) -> UnitType& {
        UnitType& u = *UnitTypeAt(row);
        u.techLevel = tech;
        u.maxHitPoints = hp;
        u.mass = kTestUnitMass;
        u.buildable = 1;
        for (float& c : u.cost) c = 1.0f;
        return u;
    };
    base(kTestUnitSmall, 2.0f, kTestUnitHitPoints);
    UnitType& large = base(kTestUnitLarge, 5.0f, kTestLargeUnitHitPoints);
    large.bodyFootprint = 1;
    UnitType& shield = base(kTestUnitShield, 4.0f, kTestUnitHitPoints);
    shield.unitClass = 6;
    UnitType& weapon = base(kTestUnitWeapon, 7.0f, kTestUnitHitPoints);
    weapon.weaponProjType = 1;
    for (int row = kTestUnitCommand8; row <= kTestUnitCommand12; ++row) {
        UnitType& command = base(row, 1.0f, kTestUnitHitPoints);
        command.unitClass = int16_t(row);
        command.typeParams[0] = TestCommandRadius(row);
    }
}

}  // namespace velmora::test
