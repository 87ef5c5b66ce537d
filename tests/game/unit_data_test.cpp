/*
 * Checks the loader of gamedata.bin by writing files and reading them back. A GameDataWriter fills
 * records by byte offset and writes the file into the fixture's temporary folder, LoadUnitDataFile
 * reads it, and accessors such as UnitTypeAt and FindWorldEntry then show the result. The loaded
 * tables are global, so the fixture frees the world entries and strings after a test. Bad input
 * ends the program instead of returning an error, which is why those cases run as exit tests in a
 * child process.
 */
#include "game/unit_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <string>

#include "platform/debug/report_error.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "render/math/projection_values.h"
#include "support/gamedata_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::GameDataWriter;
namespace gd = test::gamedata;

class UnitDataTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr); }
    // Runs also when nothing was loaded or the strings are already freed, so both free functions
    // must accept that. dir_ is a member and goes later than FileSystem.
    void TearDown() override {
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        FileSystem::Destroy();
    }
    test::TempDir dir_;
};

TEST_F(UnitDataTest, NamedFieldsReadBackFromTheirOffsets) {
    GameDataWriter w;
    uint32_t name = w.AddString("Cannon");
    uint32_t shortName = w.AddString("CANNON01");
    w.SetUnitU32(3, gd::kUnitName0, name);
    w.SetUnitU32(3, gd::kUnitName2, shortName);
    w.SetUnitU32(3, gd::kUnitName1, 9999);  // outside the block
    w.SetUnitF32(3, gd::kUnitTech, 4.5f);
    w.SetUnitF32(3, gd::kUnitCostRock, 12.0f);
    w.SetUnitF32(3, gd::kUnitMaxHp, 300.0f);
    w.SetUnitI16(3, gd::kUnitFootprintIndex, 153);
    w.SetUnitI16(3, gd::kUnitSelectSound, 141);
    w.SetUnitU8(3, gd::kUnitFacing, 2);
    w.SetUnitU8(3, gd::kUnitCategory, 0x1b);
    w.SetUnitU8(3, gd::kUnitBuildable, 1);
    w.SetUnitF32(3, gd::kUnitBuildTime, 2.5f);
    w.SetUnitI16(3, gd::kUnitClass, -7);
    w.SetUnitF32(3, gd::kUnitArmour4, 0.25f);
    w.SetUnitU32(3, gd::kUnitFootprint + 12, 0xdeadbeefu);
    w.SetUnitF32(3, gd::kUnitScale, 1.75f);
    w.SetUnitU32(3, gd::kUnitWeaponFlags, 0xc00000u);
    w.SetUnitU8(3, gd::kUnitBuildHook, 7);
    w.SetUnitF32(3, gd::kUnitEnergyCapacity + 4, 80.0f);
    w.SetUnitU32(3, gd::kUnitTypeParams + 12, 77u);
    // Action and variant are a pair of bytes, so entry 5 starts at 5 * 2 = 10 and its variant is
    // byte 11.
    w.SetUnitU8(3, gd::kUnitFamilyB + 10, 14);
    w.SetUnitU8(3, gd::kUnitFamilyB + 11, 0xff);
    // 95 - 3 = 92 bytes is float 23, and with four floats to a row 23 = 5 * 4 + 3, hence
    // familyBParams[5][3].
    w.SetUnitF32(3, gd::kUnitFamilyBParams + 95 - 3, 6.0f);
    w.SetUnitF32(3, gd::kUnitEnergyPerShot, 3.0f);
    w.SetUnitF32(3, gd::kUnitAccuracyDamaged, 0.5f);
    w.SetUnitF32(3, gd::kUnitFamilyAParams + 12, 9.0f);
    w.SetUnitU8(3, gd::kUnitFamilyAAction, 200);
    w.SetUnitU8(3, gd::kUnitFamilyAVariant, 0xfe);
    w.SetUnitU8(3, gd::kUnitWeaponProj, 113);
    w.SetUnitU8(3, gd::kUnitAreaFootprint, 250);
    w.SetUnitU8(3, gd::kUnitRemovalHook, 201);
    w.SetUnitU8(3, gd::kUnitLastByte, 0x5a);
    w.SetTuningF32(gd::kTuningFlightHeight, 55.0f);
    w.SetTuningF32(gd::kTuningLast, -1.5f);
    w.SetProjU8(7, gd::kProjIndex, 99);
    w.SetProjU8(7, gd::kProjKind, 26);
    w.SetProjU32(7, gd::kProjFlags, 0x20000u);
    w.SetProjU8(7, gd::kProjTrail, 0x80);
    // Two 0xff bytes form one unsigned 16-bit value, so launchSound reads 65535 rather than -1.
    w.SetProjU8(7, gd::kProjLaunchSound, 0xff);
    w.SetProjU8(7, gd::kProjLaunchSound + 1, 0xff);
    w.SetProjU8(7, gd::kProjArea, 3);
    w.SetProjU32(7, gd::kProjPullPeriod, 64u);
    int row = w.AddWorld(w.AddString("Tower"));
    w.SetWorldF32(row, gd::kWorldHitPoints, 500.0f);
    w.SetWorldU8(row, gd::kWorldState, 0xff);
    w.SetWorldF32(row, gd::kWorldMarkerLast, 8.0f);
    w.WriteTo(dir_.Path());

    ASSERT_EQ(LoadUnitDataFile(), 0);
    const UnitType& t = *UnitTypeAt(3);
    EXPECT_STREQ(UnitTypeName(t, 0), "Cannon");
    EXPECT_STREQ(UnitTypeName(t, 1), "");
    EXPECT_STREQ(UnitTypeName(t, 2), "CANNON01");
    EXPECT_EQ(t.techLevel, 4.5f);
    EXPECT_EQ(t.cost[2], 12.0f);
    EXPECT_EQ(t.maxHitPoints, 300.0f);
    EXPECT_EQ(t.bodyFootprint, 153);
    EXPECT_EQ(t.selectSound, 141);
    EXPECT_EQ(t.facingClass, 2);
    EXPECT_EQ(t.category, 0x1b);
    EXPECT_EQ(t.buildable, 1);
    EXPECT_EQ(t.buildTime, 2.5f);
    EXPECT_EQ(t.unitClass, -7);
    EXPECT_EQ(t.armour[3], 0.25f);
    EXPECT_EQ(t.footprint[3], 0xdeadbeefu);
    EXPECT_EQ(t.scaleRangeFactor, 1.75f);
    EXPECT_EQ(t.weaponFlags, 0xc00000u);
    EXPECT_EQ(t.buildHook, 7);
    EXPECT_EQ(t.energyCapacity[1], 80.0f);
    EXPECT_EQ(t.TypeParamBits(3), 77u);
    EXPECT_EQ(t.familyB[5].action, 14);
    // The stored 0xff is read as a signed byte, so it becomes -1; in the same way 0xfe becomes -2
    // for familyAVariant.
    EXPECT_EQ(t.familyB[5].variant, -1);
    EXPECT_EQ(t.familyBParams[5][3], 6.0f);
    EXPECT_EQ(t.energyPerShot[0], 3.0f);
    EXPECT_EQ(t.accuracy[1], 0.5f);
    EXPECT_EQ(t.familyAParams[3], 9.0f);
    // The bytes that one list calls u8 and another i8 read unsigned.
    EXPECT_EQ(t.familyAAction, 200);
    EXPECT_EQ(t.familyAVariant, -2);
    EXPECT_EQ(t.weaponProjType, 113);
    EXPECT_EQ(t.areaFootprint, 250);
    EXPECT_EQ(t.removalHook, 201);
    EXPECT_EQ(t.unread559[56], 0x5a);
    EXPECT_EQ(TheFortTuning().FlightHeight(), 55.0f);
    // At takes a byte offset: the 544-byte block ends with the float at 540.
    EXPECT_EQ(TheFortTuning().At(540), -1.5f);
    const ProjType& p = *ProjTypeAt(7);
    EXPECT_EQ(p.index, 7);  // set by the loader, whatever the file says
    EXPECT_EQ(ProjTypeAt(113)->index, 113);
    EXPECT_EQ(p.kind, 26);
    EXPECT_EQ(p.groupFlags, 0x20000u);
    EXPECT_EQ(p.impactEffect[0], -128);
    EXPECT_EQ(p.launchSound, 65535);
    EXPECT_EQ(p.effectKind, 3);
    EXPECT_EQ(p.pullPeriod, 64u);
    ASSERT_EQ(WorldEntryCount(), 1);
    EXPECT_STREQ(WorldEntryName(*WorldEntryAt(0)), "Tower");
    EXPECT_EQ(WorldEntryAt(0)->hitPoints, 500.0f);
    EXPECT_EQ(WorldEntryAt(0)->state, -1);
    EXPECT_EQ(WorldEntryAt(0)->markerOffset[3][2], 8.0f);
    // Lookup ignores case but compares the whole name, so one extra letter finds nothing.
    EXPECT_EQ(FindWorldEntry("tOWER"), WorldEntryAt(0));
    EXPECT_EQ(FindWorldEntry("Towers"), nullptr);
    EXPECT_EQ(UnitTypeAt(126), nullptr);
    EXPECT_EQ(UnitTypeAt(-1), nullptr);
    EXPECT_EQ(ProjTypeAt(114), nullptr);
    EXPECT_EQ(WorldEntryAt(1), nullptr);
}

TEST_F(UnitDataTest, ProjectionValuesAndAttackRangesComeFromTheRecords) {
    GameDataWriter w;
    const float projection[7] = {1.5f, 1.25f, 10.0f, -20.0f, 2.0f, 3.0f, 4000.0f};
    for (int i = 0; i < 7; ++i) w.SetTuningF32(gd::kTuningProjection + 4 * size_t(i), projection[i]);
    w.SetTuningF32(gd::kTuningAttackNear, 1.0f);
    w.SetTuningF32(gd::kTuningAttackFar, 2.0f);
    // The ranges build on the largest strength in the unit table. Record 125 is the last one, so
    // the scan must reach the end of the table, and -900 shows that the sign counts: by magnitude
    // record 0 would win.
    w.SetUnitF32(10, gd::kUnitStrength, 200.0f);
    w.SetUnitF32(125, gd::kUnitStrength, 400.0f);
    w.SetUnitF32(0, gd::kUnitStrength, -900.0f);
    w.WriteTo(dir_.Path());
    ASSERT_EQ(LoadUnitDataFile(), 0);
    EXPECT_EQ(ProjectionScale[0], 1.5f);
    EXPECT_EQ(ProjectionScale[1], 1.25f);
    EXPECT_EQ(ProjectionCentre[0], 10.0f);
    EXPECT_EQ(ProjectionCentre[1], -20.0f);
    EXPECT_EQ(ProjectionFocal, 2.0f);
    EXPECT_EQ(ProjectionNear, 3.0f);
    EXPECT_EQ(ProjectionFar, 4000.0f);
    // 400 is the largest strength; tuning 1.0 adds 5 percent, giving about 420, and 2.0 adds 10
    // percent, giving about 440.
    EXPECT_EQ(TheFortTuning().AttackRangeNear(), 400.0f * 1.05f);
    EXPECT_EQ(TheFortTuning().AttackRangeFar(), 400.0f * 1.1f);
}

class ReadCounter : public FileObserver {
public:
    void OnFileData(int direction, const char*, long bytes) override {
        if (direction == 1) counts.push_back(bytes);
    }
    std::vector<long> counts;
};

TEST_F(UnitDataTest, ObserversHearEveryReadWithTheCountItReturned) {
    GameDataWriter w;
    w.AddWorld(w.AddString("A"));
    w.AddWorld(w.AddString("B"));
    w.WriteTo(dir_.Path());
    ReadCounter counter;
    AddFileObserver(&counter);
    ASSERT_EQ(LoadUnitDataFile(), 0);
    RemoveFileObserver(&counter);
    // The counts are items, not bytes: one header, 126 units, one fort block, 114 projectiles, two
    // world entries, and 4 string characters for "A" and "B" with their terminators.
    EXPECT_EQ(counter.counts, (std::vector<long>{1, 126, 1, 114, 2, 4}));
}

TEST_F(UnitDataTest, ZeroWorldRecordsAndALongerFileLoad) {
    GameDataWriter w;
    w.AddString("x");
    w.WriteTo(dir_.Path(), SIZE_MAX, 1000);
    ASSERT_EQ(LoadUnitDataFile(), 0);
    EXPECT_EQ(WorldEntryCount(), 0);
    EXPECT_EQ(FindWorldEntry("x"), nullptr);
    // The size includes the terminator: "x" takes 2 bytes.
    EXPECT_EQ(UnitDataStringBlockSize(), 2u);
}

TEST_F(UnitDataTest, ASecondLoadReplacesTheWorldEntriesAndStrings) {
    GameDataWriter first;
    first.AddWorld(first.AddString("Alpha"));
    first.AddWorld(first.AddString("Beta"));
    first.WriteTo(dir_.Path());
    ASSERT_EQ(LoadUnitDataFile(), 0);
    ASSERT_EQ(WorldEntryCount(), 2);

    GameDataWriter second;
    // Moves "Gamma" to offset 15 + 1 = 16. The first file's block, "Alpha" and "Beta" with
    // terminators, has 6 + 5 = 11 bytes, so a name looked up in the old block could not come out
    // right.
    second.AddString("padding-padding");
    second.AddWorld(second.AddString("Gamma"));
    second.WriteTo(dir_.Path());
    ASSERT_EQ(LoadUnitDataFile(), 0);
    ASSERT_EQ(WorldEntryCount(), 1);
    EXPECT_STREQ(WorldEntryName(*WorldEntryAt(0)), "Gamma");
    EXPECT_EQ(FindWorldEntry("alpha"), nullptr);
}

TEST_F(UnitDataTest, AStringBlockWithoutItsLastTerminatorIsEndedByTheLoader) {
    GameDataWriter w;
    w.AddWorld(0);
    w.AddStringBytes("Unended");
    w.WriteTo(dir_.Path());
    ASSERT_EQ(LoadUnitDataFile(), 0);
    EXPECT_STREQ(WorldEntryName(*WorldEntryAt(0)), "Unended");
    // The added terminator is not counted: "Unended" is 7 bytes.
    EXPECT_EQ(UnitDataStringBlockSize(), 7u);
}

TEST_F(UnitDataTest, NamesResolveToEmptyWhenNoBlockIsLoaded) {
    GameDataWriter w;
    w.AddWorld(w.AddString("Tower"));
    w.WriteTo(dir_.Path());
    ASSERT_EQ(LoadUnitDataFile(), 0);
    // Entries and strings are freed separately: the world entry survives, and its name resolves to
    // the empty string instead of pointing into freed memory.
    FreeUnitDataStrings();
    EXPECT_STREQ(WorldEntryName(*WorldEntryAt(0)), "");
    EXPECT_STREQ(UnitTypeName(*UnitTypeAt(0), 0), "");
}

// Each failure ends the program through the fatal path with its message.
struct FatalCase {
    const char* name;
    // Spoils one thing in the file: a header value through w, or its length through keep, the
    // number of bytes left in it.
    void (*prepare)(GameDataWriter& w, size_t* keep);
    // A regular expression searched for in the child's stderr, so literal full stops are escaped.
    const char* message;
};

// If the load returns instead of ending the program, the child prints a line and exits at once
// with 42, so it does not run on past the load.
void LoadAndCarryOn() {
    LoadUnitDataFile();
    fprintf(stderr, "[carried on after the load]\n");
    std::exit(42);
}

class UnitDataFatalTest : public UnitDataTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(UnitDataFatalTest, EndsTheProgramWithItsMessage) {
    GameDataWriter w;
    size_t keep = SIZE_MAX;
    GetParam().prepare(w, &keep);
    w.WriteTo(dir_.Path(), keep);
    // The load runs in a child process, so the parent's tables stay untouched and the fixture can
    // tear down as usual.
    EXPECT_EXIT(LoadAndCarryOn(), ::testing::ExitedWithCode(kFatalErrorExitCode), GetParam().message);
}

// Header, 126 units, fort block and 114 projectiles: 36 + 77616 + 544 + 17784 = 95980. World
// entries and then strings follow from there.
constexpr size_t kTablesEnd = 36 + 126 * 616 + 544 + 114 * 156;

// The first field of a case becomes the suffix of its test name, so it must be unique. A Short
// case stops inside a block: 36 + 125 * 616 + 615 = 77651 is one byte short of the full unit
// table.
INSTANTIATE_TEST_SUITE_P(
    Checks, UnitDataFatalTest,
    ::testing::Values(
        FatalCase{"Version", [](GameDataWriter& w, size_t*) { w.version = 2.05f; },
                  "Error unit data file header version is not identical is 2\\.050000,should be 2\\.040000\\."},
        FatalCase{"Units", [](GameDataWriter& w, size_t*) { w.unitCount = 125; },
                  "number of units is not identical is 125,should be 126\\."},
        FatalCase{"Projs", [](GameDataWriter& w, size_t*) { w.projCount = 0; },
                  "number of proj entries is not identical is 0,should be 114\\."},
        FatalCase{"UnitLength", [](GameDataWriter& w, size_t*) { w.unitLength = 615; },
                  "unit length is not identical is 615,should be 616\\."},
        FatalCase{"FortLength", [](GameDataWriter& w, size_t*) { w.fortLength = 1; },
                  "fort length is not identical is 1,should be 544\\."},
        FatalCase{"ProjLength", [](GameDataWriter& w, size_t*) { w.projLength = -156; },
                  "proj length is not identical is -156,should be 156\\."},
        FatalCase{"ShortHeader", [](GameDataWriter&, size_t* keep) { *keep = 35; },
                  "Error reading unit data file header - .*gamedata\\.bin\\."},
        FatalCase{"ShortUnits", [](GameDataWriter&, size_t* keep) { *keep = 36 + 125 * 616 + 615; },
                  "Error reading unit data - .*gamedata\\.bin\\."},
        FatalCase{"ShortFort", [](GameDataWriter&, size_t* keep) { *keep = 36 + 126 * 616 + 543; },
                  "Error reading fort data - .*gamedata\\.bin\\."},
        FatalCase{"ShortProjs", [](GameDataWriter&, size_t* keep) { *keep = kTablesEnd - 1; },
                  "Error reading proj data - .*gamedata\\.bin\\."},
        FatalCase{"ShortWorlds",
                  [](GameDataWriter& w, size_t* keep) {
                      w.AddWorld(0);
                      *keep = kTablesEnd + 79;
                  },
                  "Error reading world data - .*gamedata\\.bin\\."},
        FatalCase{"NegativeWorldCount",
                  [](GameDataWriter& w, size_t*) {
                      // The header count is set by hand: -1 must end in the read error rather than
                      // be taken as an amount to allocate.
                      w.worldCountSet = true;
                      w.worldCount = -1;
                  },
                  "Error reading world data - .*gamedata\\.bin\\."},
        FatalCase{"HugeWorldCount",
                  [](GameDataWriter& w, size_t*) {
                      w.worldCountSet = true;
                      w.worldCount = 0x7fffffff;
                  },
                  "Error reading world data - .*gamedata\\.bin\\."},
        FatalCase{"ShortStrings",
                  [](GameDataWriter& w, size_t* keep) {
                      // "abcdef" takes 7 bytes with its terminator and no world entries come
                      // before it, so keeping 6 leaves the block one byte short.
                      w.AddString("abcdef");
                      *keep = kTablesEnd + 6;
                  },
                  "Error reading string data - .*gamedata\\.bin\\."},
        FatalCase{"NegativeStringLength",
                  [](GameDataWriter& w, size_t*) {
                      w.stringLengthSet = true;
                      // The most negative 32-bit value, which has no positive counterpart:
                      // negating it cannot turn it into a usable length.
                      w.stringLength = INT32_MIN;
                  },
                  "Error reading string data - .*gamedata\\.bin\\."},
        FatalCase{"HugeStringLength",
                  [](GameDataWriter& w, size_t*) {
                      w.stringLengthSet = true;
                      w.stringLength = 0x7fffffff;
                  },
                  "Error reading string data - .*gamedata\\.bin\\."}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST_F(UnitDataTest, AMissingFileEndsTheProgram) {
    EXPECT_EXIT(LoadAndCarryOn(), ::testing::ExitedWithCode(kFatalErrorExitCode), "Couldn't load unit data file - .*gamedata\\.bin\\.");
}

}  // namespace
}  // namespace velmora
