// A fortress game with the three global pools of moving objects, and
// projectile-table rows made to measure.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/moving_object.h"

namespace velmora::test {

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
