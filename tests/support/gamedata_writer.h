// Writer of unit data files ("gamedata.bin") for tests and benchmarks.
//
// Values are placed at byte offsets from this writer's own table, never
// through the loader's records, so a field read from the wrong offset
// shows in the tests. Header fields are settable one by one, and the file
// can be cut short or extended to exercise the loader's checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

// Byte offsets of the values the tests set (as the file stores them).
namespace gamedata {
// Unit records (616 bytes each).
inline constexpr size_t kUnitName0 = 0, kUnitName1 = 4, kUnitName2 = 8, kUnitTech = 12, kUnitCostCrystal = 16, kUnitCostOre = 20,
                        kUnitCostRock = 24, kUnitMaxHp = 40, kUnitFootprintIndex = 52, kUnitSelectSound = 54, kUnitFacing = 60,
                        kUnitCategory = 62, kUnitBuildable = 63, kUnitBuildTime = 68, kUnitClass = 72,
                        kUnitArmour4 = 104, kUnitStatBlock = 112, kUnitFootprint = 176, kUnitScale = 224, kUnitWeaponFlags = 228,
                        kUnitBuildHook = 235, kUnitEnergyCapacity = 240, kUnitTypeParams = 304,
                        kUnitFamilyB = 320, kUnitFamilyBParams = 332, kUnitEnergyPerShot = 436,
                        kUnitStrength = 500, kUnitAccuracyDamaged = 520, kUnitFamilyAParams = 532,
                        kUnitFamilyAAction = 550, kUnitFamilyAVariant = 551, kUnitWeaponProj = 552,
                        kUnitAreaFootprint = 553, kUnitRemovalHook = 558, kUnitLastByte = 615;
inline constexpr size_t kUnitContactFactor = 88, kUnitArmour = 92, kUnitMass = 108, kUnitChargeRate = 256, kUnitSalvage = 28,
                        kUnitGeneration = 272, kUnitReloadTime = 428, kUnitArc2 = 472, kUnitFiringRange = 488,
                        kUnitReachFactorOuter = 508, kUnitReachFactor = 512, kUnitAccuracy = 516;
// Tuning record (544 bytes).
inline constexpr size_t kTuningFlightHeight = 412, kTuningAttackNear = 324, kTuningAttackFar = 328,
                        kTuningZoomStep = 340, kTuningPitchStep = 352, kTuningProjection = 384, kTuningLast = 540;
// Projectile records (156 bytes each).
inline constexpr size_t kProjIndex = 0, kProjKind = 1, kProjFlags = 4, kProjLifetime = 8, kProjTrail = 96,
                        kProjLaunchSound = 112, kProjArea = 116, kProjPullPeriod = 136;
inline constexpr size_t kProjAimMode = 3, kProjMotionKind = 10, kProjDamage = 12, kProjDamageKind = 16,
                        kProjRadius = 20, kProjGravity = 40, kProjSeekSpeed = 44, kProjMinFlightTime = 48,
                        kProjLoft = 52, kProjObjectFlags = 92, kProjPull = 28, kProjRise = 32,
                        kProjClimb = 36, kProjTargetHexChoice = 56, kProjTargetHexReach = 60;
// World records (80 bytes each).
inline constexpr size_t kWorldName = 0, kWorldHitPoints = 4, kWorldState = 8, kWorldTypeParams = 12,
                        kWorldMarkerLast = 76;
}  // namespace gamedata

class GameDataWriter {
public:
    GameDataWriter();

    // Header fields (defaults are the valid ones; counts of world records
    // and string bytes follow the content unless set).
    float version = 2.04f;
    int32_t unitCount = 126;
    int32_t projCount = 114;
    int32_t unitLength = 616;
    int32_t fortLength = 544;
    int32_t projLength = 156;
    bool worldCountSet = false;
    int32_t worldCount = 0;
    bool stringLengthSet = false;
    int32_t stringLength = 0;

    void SetUnitU8(int row, size_t offset, uint8_t v);
    void SetUnitI16(int row, size_t offset, int16_t v);
    void SetUnitU32(int row, size_t offset, uint32_t v);
    void SetUnitF32(int row, size_t offset, float v);
    void SetTuningF32(size_t offset, float v);
    void SetProjU8(int row, size_t offset, uint8_t v);
    void SetProjU32(int row, size_t offset, uint32_t v);
    void SetProjI16(int row, size_t offset, int16_t v);
    void SetProjF32(int row, size_t offset, float v);

    // Appends a NUL-terminated text to the string data; returns its offset.
    uint32_t AddString(const std::string& text);
    // Appends raw bytes to the string data (no terminator added).
    void AddStringBytes(const std::string& bytes);
    // Appends a world record; returns its row. Bytes beyond the name are
    // set with SetWorldF32/SetWorldU8.
    int AddWorld(uint32_t nameOffset);
    void SetWorldF32(int row, size_t offset, float v);
    void SetWorldU8(int row, size_t offset, uint8_t v);

    std::vector<uint8_t> Build() const;
    // Writes Build() (cut to keepBytes when given, extended by trailing
    // zero bytes) as <root>/gamedata/gamedata.bin; returns its path.
    std::string WriteTo(const std::string& root, size_t keepBytes = SIZE_MAX, size_t trailing = 0) const;

private:
    std::vector<uint8_t> units_;
    std::vector<uint8_t> tuning_;
    std::vector<uint8_t> projs_;
    std::vector<std::vector<uint8_t>> worlds_;
    std::string strings_;
};

}  // namespace velmora::test
