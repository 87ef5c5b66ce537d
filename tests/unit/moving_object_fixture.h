// A fortress game with the three global pools of moving objects, and
// projectile-table rows made to measure.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/moving_object.h"

namespace velmora::test {

// A fortress in play that projectiles and moving objects hit: by its plane,
// its hex walk and its outline.
inline constexpr uint32_t kHitFlags = kFortPresent | kFortDrawn | kFortPlaneHits | kFortHexWalkHits | kFortOutlineHits;

class MovingObjectGame : public ::testing::Test {
protected:
    void SetUp() override {
        CreateMovingObjectPools();
        for (int row = 0; row < kProjTypeCount; ++row) {
            ProjType& p = *ProjTypeAt(row);
            std::memset(&p, 0, sizeof p);
            p.index = uint8_t(row);
            p.kind = 0;
            p.launchSound = 65535;
            p.fortCheckPeriod = 32;
            p.worldCheckPeriod = 32;
            p.pullPeriod = 32;
        }
        LastHexHit = LastHexHitRecord{};
    }
    void TearDown() override {
        for (Fort* fort = TheFortList.first; fort;) fort = fort->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
    }
    // A row of the projectile table, cleared except for its index.
    static ProjType& Row(int row) { return *ProjTypeAt(row); }

    // The rows of a shooting game: ground at 0; the row an aimed ballistic
    // shell of 20 damage that dies at 300 ticks; the small test unit takes a
    // shell's damage (unit armour).
    static ProjType& AimedShellRow(int row) {
        TheFortTuning().At(0x1a8) = 0.0f;
        TheFortTuning().At(412) = 6.0f;
        ProjType& shell = Row(row);
        shell.motionKind = 1;
        shell.aimMode = 1;
        shell.seekSpeed = 1.5f;
        shell.minFlightTime = 6.0f;
        shell.loft = 0.5f;
        shell.gravity = 0.05f;
        shell.damage = 20.0f;
        shell.damageKind = 1;
        shell.lifetime = 300;
        shell.objectFlags = kObjectCollides | kObjectFortChecks | kObjectDamagesOtherUnits | kObjectDiesAtLifetime;
        UnitTypeAt(kTestUnitSmall)->armour[0] = 1.0f;
        return shell;
    }
    // A row of the unit table made a copy of the small test unit, of class 0,
    // with unit armour.
    static UnitType& SmallUnitRow(int row) {
        UnitType& t = *UnitTypeAt(row);
        t = *UnitTypeAt(kTestUnitSmall);
        t.unitClass = 0;
        t.scaleRangeFactor = 1.0f;
        t.armour[0] = 1.0f;
        return t;
    }
    // The aimed shell, a generator unit and a fixed gun that fires the shell
    // by itself whatever its bearing, one shot every 20 ticks from launch
    // point 0; the gun's row is returned.
    static UnitType& AutomaticGunRows(int shellRow, int generatorRow, int gunRow) {
        AimedShellRow(shellRow);
        UnitType& generator = SmallUnitRow(generatorRow);
        generator.generation[0] = generator.generation[1] = 30.0f;
        UnitType& gun = SmallUnitRow(gunRow);
        gun.energyCapacity[0] = gun.energyCapacity[1] = 20.0f;
        gun.chargeRate[0] = gun.chargeRate[1] = 10.0f;
        gun.reloadTime[0] = gun.reloadTime[1] = 20.0f;  // a shot every 20 ticks
        gun.firingRange[0] = gun.firingRange[1] = 4.0f;
        gun.strength[0] = gun.strength[1] = 100.0f;
        gun.reachFactorOuter = 1.0f;
        gun.arc[2][0] = gun.arc[2][1] = 3.2f;  // a fixed gun that fires whatever its bearing
        gun.accuracy[0] = gun.accuracy[1] = 100.0f;
        gun.weaponProjType = uint8_t(shellRow);
        gun.buildHook = 1;
        gun.familyB[0] = {5, 0};  // automatic fire
        gun.familyAAction = 2;    // the weapon cycle, variant 0: one shot from launch point 0
        gun.familyAVariant = 0;
        return gun;
    }
    // The game's clock started as a game starts (two ticks in), with the seed.
    static void StartGameClock(uint32_t seed) {
        GameSrand(seed);
        FortGameFixture::SetTime(kTestGameStartMs);
        TheGameClock.Reset();
        TheGameClock.Rebase(0);
        TheGameClock.Step();
        TheGameClock.Step();
    }
    // A local object of the row launched from the pool with the velocity;
    // age 0 and gravity of the row.
    static MovingObject* Launch(int row, float x, float y, float z, float vx = 0, float vy = 0, float vz = 0,
                                int pool = kProjectilePool) {
        const float at[3] = {x, y, z};
        const float v[3] = {vx, vy, vz};
        MovingObject* o = MovingObject::LaunchWithVelocity(&FreeObjects[pool], ProjTypeAt(row), at, v);
        if (o) o->age = 0;
        return o;
    }
    static int CountActive(int pool) {
        int n = 0;
        for (MovingObject* o = ActiveObjects[pool].head; o; o = o->next) ++n;
        return n;
    }
    // Takes every free object of the pool (they stay active and alive).
    static void Drain(int pool) {
        while (ActivateMovingObject(pool)) {
        }
    }

    FortGameFixture game_;
};

}  // namespace velmora::test
