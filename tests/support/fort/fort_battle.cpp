#include "support/fort/fort_battle.h"

#include <cmath>

#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "game/unit_type.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"

namespace velmora::test {

bool BuildSmallUnitBesideCore(Fort* fort) {
    if (!fort) return false;
    auto* unit = new FortUnit;
    const HexPos at{uint32_t(kCoreHexX + 1), uint32_t(kCoreHexY)};
    if (BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(kTestUnitSmall), 1, nullptr) == 1) return true;
    delete unit;
    return false;
}

bool FireShellsFromCommandUnit(Fort* fort, Fort* target, int shots, const std::function<void()>& frame) {
    FortUnit* gun = fort ? fort->commandUnit : nullptr;
    if (!gun || !gun->type || !target) return false;
    UnitType& command = *const_cast<UnitType*>(gun->type);
    command.weaponProjType = kTestProjBattleShell;
    command.firingRange[0] = command.firingRange[1] = 10.0f;
    // The shots out into the open go twice as far as a shell flies in its
    // lifetime; the gun's reach (strength times reach factor) takes them.
    const float strength = 20.0f;
    const float open = 2.0f * kTestBattleShellSeekSpeed * float(kTestBattleShellLifetime);
    command.strength[0] = command.strength[1] = strength;
    command.reachFactor = open / strength;
    command.scaleRangeFactor = 1.0f;
    command.arc[2][0] = command.arc[2][1] = 4.0f;
    command.accuracy[0] = command.accuracy[1] = 100.0f;
    for (int shot = 0; shot < shots; ++shot) {
        if (shot % 2 == 0) {
            // At the target's core: the shell comes down on it well within
            // its lifetime.
            gun->primaryTarget = TargetRef{kTargetFortPoint, target, 0.0f, 0.0f, 0.0f};
        } else {
            // Out into the open: the shell ends in the air.
            float muzzle[3];
            gun->GetWorldPoint(0, muzzle);
            const float bearing = fort->heading + gun->facing + 0.3f * float(shot);
            gun->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, muzzle[0] + open * std::sin(bearing),
                                           muzzle[1] + 5.0f, muzzle[2] + open * std::cos(bearing)};
        }
        if (!gun->FireWeapon(0, 0.0f, 0)) return false;
        frame();
    }
    return true;
}

}  // namespace velmora::test
