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

bool FireShellsFromCommandUnit(Fort* fort, int shots, const std::function<void()>& frame) {
    FortUnit* gun = fort ? fort->commandUnit : nullptr;
    if (!gun || !gun->type) return false;
    UnitType& command = *const_cast<UnitType*>(gun->type);
    command.weaponProjType = kTestProjShell;
    command.firingRange[0] = command.firingRange[1] = 10.0f;
    command.strength[0] = command.strength[1] = 20.0f;
    command.reachFactor = 2.0f;
    command.scaleRangeFactor = 1.0f;
    command.arc[2][0] = command.arc[2][1] = 4.0f;
    command.accuracy[0] = command.accuracy[1] = 100.0f;
    for (int shot = 0; shot < shots; ++shot) {
        float muzzle[3];
        gun->GetWorldPoint(0, muzzle);
        const float bearing = fort->heading + gun->facing + 0.3f * float(shot);
        gun->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, muzzle[0] + 60.0f * std::sin(bearing), 5.0f,
                                       muzzle[2] + 60.0f * std::cos(bearing)};
        if (!gun->FireWeapon(0, 0.0f, 0)) return false;
        frame();
    }
    return true;
}

}  // namespace velmora::test
