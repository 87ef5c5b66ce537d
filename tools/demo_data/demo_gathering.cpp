#include "demo_gathering.h"

#include "demo_arms.h"

#include "fort/fort_file.h"
#include "support/gamedata_writer.h"

namespace velmora::demo {

namespace {

namespace g = test::gamedata;

// Unit hook that starts a unit's own actions when it is built; the ground
// drill's action (second family).
constexpr uint8_t kDrillStartActionsHook = 1;
constexpr uint8_t kGroundDrillAction = 14;
// The drill's parts: the arm swings down and the tool extends in about a
// second each, the bit and the head spin.
constexpr float kDrillArmRate = 0.03f, kDrillToolRate = 0.03f, kDrillBitSpin = 0.1f, kDrillHeadSpin = 0.05f;

// Resource bits of the pieces' group flags, by resource (crystal, ore,
// rock), and the model each resource's pieces are drawn with.
constexpr uint32_t kPieceResourceBits[3] = {0x10000, 0x20000, 0x40000};
constexpr uint8_t kPieceModel[3] = {6, 7, 8};
// A piece takes part in collision and is tested against fortresses every
// tick; it does not die when its lifetime ends (it merges into a larger
// piece of its resource nearby, or lives another lifetime).
constexpr uint32_t kPieceFlags = 0x1 | 0x1000;
// Falling and bouncing: a piece shed above a fortress comes down onto its
// deck within a few ticks (slow enough to be caught); one that misses
// bounces on the ground and then drifts towards the flying fortresses.
constexpr uint8_t kPieceMotion = 3;
constexpr float kPieceGravity = 2.0f;
constexpr float kPiecePull = 0.5f;
constexpr int16_t kPieceLifetime = 600;
// At the end of its lifetime a piece merges into a larger one nearby.
constexpr uint8_t kPieceMerge = 7;

// What every unit but a command unit leaves when it is lost: crystal, ore
// and rock, each below the size of a piece (a drop is saved up until the
// drops of its resource make a piece).
constexpr float kSalvage[3] = {30.0f, 20.0f, 10.0f};

void SetPair(test::GameDataWriter& data, int row, size_t offset, float value) {
    data.SetUnitF32(row, offset, value);
    data.SetUnitF32(row, offset + 4, value);
}

void SetDrill(test::GameDataWriter& data) {
    const int r = kDemoDrillRow;
    // Its names and build class are those of the rows' table (demo_arms);
    // designs keep it by its own short name.
    data.SetUnitU32(r, g::kUnitName2, data.AddString(kDemoDrillShortName));
    // Its row's gauge shows the energy it works on.
    data.SetUnitU32(r, g::kUnitWeaponFlags, kDemoEnergyGaugeFlag);
    SetPair(data, r, g::kUnitEnergyCapacity, kDemoDrillEnergyCapacity);
    SetPair(data, r, g::kUnitChargeRate, kDemoDrillChargeRate);
    data.SetUnitU8(r, g::kUnitBuildHook, kDrillStartActionsHook);
    data.SetUnitU8(r, g::kUnitFamilyB, kGroundDrillAction);
    const float params[4] = {kDrillArmRate, kDrillToolRate, kDrillBitSpin, kDrillHeadSpin};
    for (int k = 0; k < 4; ++k) data.SetUnitF32(r, g::kUnitFamilyBParams + 4 * size_t(k), params[k]);
    data.SetUnitF32(r, g::kUnitTypeParams, kDemoDrillReach);
    data.SetUnitF32(r, g::kUnitTypeParams + 4, kDemoDrillToolLength);
    data.SetUnitF32(r, g::kUnitTypeParams + 8, kDemoDrillEnergyPerTick);
    data.SetUnitU32(r, g::kUnitTypeParams + 12, kDemoDrillTake);
}

void SetPieces(test::GameDataWriter& data) {
    for (int i = 0; i < kDemoResourceRowCount; ++i) {
        const int r = kDemoResourceFirstRow + i, resource = i / 4;
        data.SetProjU8(r, g::kProjKind, kPieceModel[resource]);
        data.SetProjU32(r, g::kProjFlags, kPieceResourceBits[resource]);
        data.SetProjI16(r, g::kProjLifetime, kPieceLifetime);
        data.SetProjU8(r, g::kProjMotionKind, kPieceMotion);
        data.SetProjF32(r, g::kProjGravity, kPieceGravity);
        data.SetProjF32(r, g::kProjPull, kPiecePull);
        data.SetProjU8(r, g::kProjArea, kPieceMerge);
        data.SetProjU32(r, g::kProjObjectFlags, kPieceFlags);
    }
}

void SetSalvage(test::GameDataWriter& data) {
    for (int row = 0; row < data.unitCount; ++row) {
        if (row >= kCommandTypeFirst && row <= kCommandTypeLast) continue;
        for (int k = 0; k < 3; ++k) data.SetUnitF32(row, g::kUnitSalvage + 4 * size_t(k), kSalvage[k]);
    }
}

}  // namespace

void SetDemoGathering(test::GameDataWriter& data) {
    SetDrill(data);
    SetPieces(data);
    SetSalvage(data);
}

}  // namespace velmora::demo
