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
    command.accuracy[0] = command.accuracy[1] = 100.0f;
    // Its accuracy as built up to the type's: a shell goes where it is aimed.
    gun->rampedValues[kRampAccuracy] = command.accuracy[0];
    // Three times as far as a shell flies in its lifetime.
    const float open = 3.0f * kTestBattleShellSeekSpeed * float(kTestBattleShellLifetime);
    for (int shot = 0; shot < shots; ++shot) {
        // The even shots at the target's core: the shell comes down on it
        // well within its lifetime. The odd ones at a point of the
        // target's frame far beyond it: the shell ends in the air.
        const float beyond = shot % 2 == 0 ? 0.0f : open;
        gun->primaryTarget = TargetRef{kTargetFortPoint, target, 0.0f, 0.0f, beyond};
        if (!gun->FireWeapon(0, 0.0f, 0)) return false;
        frame();
    }
    return true;
}

}  // namespace velmora::test
