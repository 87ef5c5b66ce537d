// Fortress design files: the three formats, the budget check, applying a
// design and saving a fortress.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fort/carried_design.h"
#include "fort/fort.h"
#include "fort/fort_file.h"
#include "game/game_choices.h"
#include "game/game_session_state.h"
#include "game/unit_data.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"
#include "support/design_file_writer.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::DesignCellDesc;
using test::DesignFileDesc;
using test::DesignUnitDesc;
using test::DesignVersion;
using test::FortGameFixture;

constexpr const char* kGeneral = ".\\forts\\general";

DesignUnitDesc Unit(int row, uint32_t x, uint32_t y, uint32_t facing = 0) {
    return DesignUnitDesc{facing, x, y, uint16_t(row), test::kTestShortNames[row]};
}

// A core with two neighbours (one fortified), the command unit and a small
// unit on the east neighbour.
DesignFileDesc SmallDesign(DesignVersion version) {
    DesignFileDesc d;
    d.version = version;
    d.techLevel = 3.0f;
    d.style = 1;
    d.name = "Keep";
    d.designValue = 1234;
    d.cells = {{16, 16, false, false}, {17, 16, false, false}, {15, 16, true, false}};
    d.units = {Unit(test::kTestUnitCommand8, 16, 16), Unit(test::kTestUnitSmall, 17, 16, 2)};
    return d;
}

// Reads an image from bytes through the file layer.
bool ReadBytes(const std::vector<uint8_t>& bytes, FortFileImage* image) {
    if (!test::WriteDesignFileBytes(kGeneral, "probe", ".for", bytes)) return false;
    FileSystem* files = GameFileSystem();
    GameFile* file = files->OpenFile(".\\forts\\general\\probe.for", "rb", __FILE__, __LINE__);
    if (!file) return false;
    const bool ok = ReadFortFile(image, file);
    files->CloseFile(&file);
    return ok;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int CountCells(const HexCell* grid, uint32_t bits) {
    int n = 0;
    for (int i = 0; i < kFortCellCount; ++i) n += (grid[i] & bits) == bits;
    return n;
}

TEST(FortFile, ReadsAllThreeVersions) {
    FortGameFixture game;
    struct Case {
        DesignVersion version;
        uint8_t style;
        const char* name;
        uint32_t value;
    } cases[] = {
        {DesignVersion::k10, 0, "no name", 0},
        {DesignVersion::k11, 1, "Keep", 1234},
        {DesignVersion::k12, 1, "Keep", 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        FortFileImage image;
        ASSERT_TRUE(ReadBytes(test::WriteDesignFile(SmallDesign(c.version)), &image));
        EXPECT_FLOAT_EQ(image.techLevel, 3.0f);
        EXPECT_FLOAT_EQ(image.shares[1], 0.5f);
        EXPECT_EQ(image.style, c.style);
        EXPECT_STREQ(image.name, c.name);
        EXPECT_EQ(image.designValue, c.value);
        // Present cells get full hit points; every other bit is dropped.
        EXPECT_EQ(image.grid[(HexPos{16, 16}).Index()], kHexPresent | 100u);
        EXPECT_EQ(image.grid[(HexPos{15, 16}).Index()], kHexPresent | kHexFortified | 200u);
        EXPECT_EQ(CountCells(image.grid, kHexPresent), 3);
        ASSERT_EQ(image.units.size(), 2u);
        EXPECT_EQ(image.units[1].typeIndex, test::kTestUnitSmall);
        EXPECT_EQ(image.units[1].facing, 2);
        EXPECT_EQ(image.units[1].x, 17);
    }
}

TEST(FortFile, UnitTypesAreFoundByIndexIn10AndByNameLater) {
    FortGameFixture game;
    for (DesignVersion v : {DesignVersion::k10, DesignVersion::k11, DesignVersion::k12}) {
        SCOPED_TRACE(int(v));
        DesignFileDesc d = SmallDesign(v);
        // The stored index says one type, the name another, a third names nothing.
        d.units = {DesignUnitDesc{0, 17, 16, uint16_t(test::kTestUnitSmall), "LARGE"},
                   DesignUnitDesc{0, 16, 15, uint16_t(test::kTestUnitWeapon), "NOSUCH"}};
        FortFileImage image;
        ASSERT_TRUE(ReadBytes(test::WriteDesignFile(d), &image));
        ASSERT_EQ(image.units.size(), 2u);
        if (v == DesignVersion::k10) {
            EXPECT_EQ(image.units[0].typeIndex, test::kTestUnitSmall);
            EXPECT_EQ(image.units[1].typeIndex, test::kTestUnitWeapon);
        } else {
            EXPECT_EQ(image.units[0].typeIndex, test::kTestUnitLarge);
            EXPECT_EQ(image.units[1].typeIndex, kNoUnitType);
        }
    }
}

TEST(FortFile, MalformedFilesFailToRead) {
    FortGameFixture game;
    std::vector<uint8_t> unknown = test::WriteDesignFile(SmallDesign(DesignVersion::k12));
    StoreF32LE(unknown.data(), 1.3f);
    DesignFileDesc negative = SmallDesign(DesignVersion::k11);
    negative.unitCount = -1;
    DesignFileDesc huge = SmallDesign(DesignVersion::k10);
    huge.unitCount = 0x7FFFFFFF;
    DesignFileDesc beyond = SmallDesign(DesignVersion::k12);
    beyond.unitCount = 3;  // two records present
    DesignFileDesc negative12 = SmallDesign(DesignVersion::k12);
    negative12.unitCount = -2;
    const std::vector<std::vector<uint8_t>> files = {
        unknown, test::WriteDesignFile(negative), test::WriteDesignFile(huge), test::WriteDesignFile(beyond),
        test::WriteDesignFile(negative12), {}, {0x9A, 0x99}};
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        FortFileImage image;
        EXPECT_FALSE(ReadBytes(files[i], &image));
    }
    // Cut at every point before the end of each version.
    for (DesignVersion v : {DesignVersion::k10, DesignVersion::k11, DesignVersion::k12}) {
        const std::vector<uint8_t> whole = test::WriteDesignFile(SmallDesign(v));
        for (size_t cut : {size_t(3), size_t(40), size_t(200), whole.size() - 200, whole.size() - 1}) {
            SCOPED_TRACE(cut);
            FortFileImage image;
            EXPECT_FALSE(ReadBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)), &image));
        }
    }
}

TEST(FortFile, RecordsAndCellsOutsideTheInnerGridAreDropped) {
    FortGameFixture game;
    for (DesignVersion v : {DesignVersion::k10, DesignVersion::k11, DesignVersion::k12}) {
        SCOPED_TRACE(int(v));
        DesignFileDesc d = SmallDesign(v);
        d.cells.push_back({0, 16, false, false});
        d.cells.push_back({31, 5, true, false});
        d.cells.push_back({4, 0, false, false});
        d.units = {Unit(test::kTestUnitSmall, 0, 16), Unit(test::kTestUnitSmall, 31, 16),
                   Unit(test::kTestUnitSmall, 17, 0), Unit(test::kTestUnitSmall, 17, 16, 6),
                   Unit(test::kTestUnitSmall, 17, 16, 5)};
        if (v == DesignVersion::k10) d.units.push_back(DesignUnitDesc{0, 17, 16, 126, ""});
        FortFileImage image;
        ASSERT_TRUE(ReadBytes(test::WriteDesignFile(d), &image));
        EXPECT_EQ(CountCells(image.grid, kHexPresent), 3);
        // Only the record with facing 5 inside the grid stays (a 1.0 index of
        // 126 names no type).
        ASSERT_EQ(image.units.size(), v == DesignVersion::k10 ? 2u : 1u);
        EXPECT_EQ(image.units[0].facing, 5);
        if (v == DesignVersion::k10) {
            EXPECT_EQ(image.units[1].typeIndex, kNoUnitType);
        }
    }
}

// A read design checked without correction (what the check keeps), then
// with correction (a changed design becomes the minimal one).
struct CheckCase {
    const char* what;
    float tech;
    uint8_t style;
    std::vector<DesignUnitDesc> units;
    int changed;
    float techAfter;
    uint8_t styleAfter;
    size_t unitsAfter;
    int facingInMemory = -1;  // a facing the reader would drop, set after reading
};

TEST(FortFile, CheckFortDesignTable) {
    FortGameFixture game;
    const DesignUnitDesc command = Unit(test::kTestUnitCommand8, 16, 16);
    const DesignUnitDesc small = Unit(test::kTestUnitSmall, 17, 16);
    const DesignUnitDesc exempt = Unit(test::kTestUnitWeapon, 17, 16);
    const CheckCase cases[] = {
        {"a sound design", 3.0f, 1, {command, small}, 0, 3.0f, 1, 2},
        {"tech 9.5 becomes 4", 9.5f, 1, {command, small}, 1, 4.0f, 1, 2},
        {"tech 7.2 is level 8", 7.2f, 5, {command, small}, 0, 8.0f, 5, 2},
        {"level 8 over the style 0 budget falls", 8.0f, 0, {command, small}, 1, 7.0f, 0, 2},
        {"no command unit", 3.0f, 1, {small}, 1, 3.0f, 1, 2},
        {"facing 6 refused", 3.0f, 1, {command, small}, 1, 3.0f, 1, 1, 6},
        {"unit above the design's tech", 1.0f, 1, {command, Unit(test::kTestUnitLarge, 17, 16)}, 1, 1.0f, 1, 1},
        {"unit on no hex", 3.0f, 1, {command, Unit(test::kTestUnitSmall, 20, 20)}, 1, 3.0f, 1, 1},
        {"style 9 becomes 4", 3.0f, 9, {command, small}, 1, 3.0f, 4, 2},
        {"tech 11 is exempt", 1.0f, 1, {command, exempt}, 0, 1.0f, 1, 2},
    };
    // The exempt type gets a one-hex body so that it fits the small design.
    UnitTypeAt(test::kTestUnitWeapon)->techLevel = 11.0f;
    UnitTypeAt(test::kTestUnitWeapon)->bodyFootprint = test::kTestSmallUnitFootprint;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        DesignFileDesc d = SmallDesign(DesignVersion::k12);
        d.techLevel = c.tech;
        d.style = c.style;
        d.units = c.units;
        FortFileImage image;
        ASSERT_TRUE(ReadBytes(test::WriteDesignFile(d), &image));
        if (c.facingInMemory >= 0) image.units.back().facing = uint8_t(c.facingInMemory);
        FortFileImage corrected = image;
        EXPECT_EQ(CheckFortDesign(&image, 0, 0, 0), c.changed);
        EXPECT_FLOAT_EQ(image.techLevel, c.techAfter);
        EXPECT_EQ(image.style, c.styleAfter);
        EXPECT_EQ(image.units.size(), c.unitsAfter);
        ASSERT_FALSE(image.units.empty());
        EXPECT_EQ(image.units[0].typeIndex, test::kTestUnitCommand8);
        EXPECT_EQ(image.units[0].x, 16);

        EXPECT_EQ(CheckFortDesign(&corrected, 1, 0, 0), c.changed);
        if (c.changed) {
            EXPECT_EQ(CountCells(corrected.grid, kHexPresent), 1);
            EXPECT_EQ(corrected.style, 0);
            EXPECT_FLOAT_EQ(corrected.techLevel, 1.0f);
            EXPECT_EQ(corrected.designValue, 200000u);
            EXPECT_EQ(corrected.units.size(), 1u);
        } else {
            EXPECT_EQ(CountCells(corrected.grid, kHexPresent), 3);
        }
    }
}

// The design's command level is its core unit's: a record of a command
// type elsewhere, written before the core's (a unit the player placed),
// neither sets it nor stays.
TEST(FortFile, TheCommandLevelIsTheCoreUnits) {
    FortGameFixture game;
    DesignFileDesc d = SmallDesign(DesignVersion::k12);
    d.techLevel = 3.0f;
    d.style = 1;
    d.units = {Unit(test::kTestUnitCommand8 + 2, 17, 16), Unit(test::kTestUnitCommand8 + 1, 16, 16)};
    FortFileImage image;
    ASSERT_TRUE(ReadBytes(test::WriteDesignFile(d), &image));
    CheckFortDesign(&image, 0, 0, 0);
    ASSERT_EQ(image.units.size(), 1u);
    EXPECT_EQ(image.units[0].typeIndex, test::kTestUnitCommand8 + 1) << "Beta, the core's";
    EXPECT_EQ(image.units[0].x, 16);
    EXPECT_FLOAT_EQ(image.commandRange, UnitTypeAt(test::kTestUnitCommand8 + 1)->typeParams[0]);
}

// The facing must be one its type's facing class allows (a six-bit mask by
// class); class 2 allows facing 3 alone.
TEST(FortFile, TheCheckKeepsOnlyFacingsTheTypesClassAllows) {
    FortGameFixture game;
    UnitType& type = *UnitTypeAt(test::kTestUnitSmall);
    const uint8_t classBefore = type.facingClass;
    type.facingClass = 2;
    const struct {
        uint32_t facing;
        int changed;
        size_t units;
    } cases[] = {{3, 0, 2}, {2, 1, 1}, {0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        DesignFileDesc d = SmallDesign(DesignVersion::k12);
        d.units = {Unit(test::kTestUnitCommand8, 16, 16), Unit(test::kTestUnitSmall, 17, 16, c.facing)};
        FortFileImage image;
        ASSERT_TRUE(ReadBytes(test::WriteDesignFile(d), &image));
        EXPECT_EQ(CheckFortDesign(&image, 0, 0, 0), c.changed);
        EXPECT_EQ(image.units.size(), c.units);
    }
    type.facingClass = classBefore;
}

// What the reader leaves out (a hex on the border, a facing above 5, a
// record on the border) is a correction: outside the builder the design
// becomes the minimal one; the builder's own keeps the rest.
TEST(FortFile, RecordsAndHexesDroppedWhileReadingCountAsCorrections) {
    FortGameFixture game;
    const struct {
        const char* what;
        test::DesignCellDesc cell;
        DesignUnitDesc unit;
    } cases[] = {
        {"a hex on the border", {0, 16, false, false}, Unit(test::kTestUnitSmall, 17, 16)},
        {"a facing of 6", {17, 16, false, false}, Unit(test::kTestUnitSmall, 17, 16, 6)},
        {"a record on the border", {17, 16, false, false}, Unit(test::kTestUnitSmall, 31, 16)},
    };
    for (DesignVersion v : {DesignVersion::k10, DesignVersion::k12}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            DesignFileDesc d = SmallDesign(v);
            d.cells.push_back(c.cell);
            d.units = {Unit(test::kTestUnitCommand8, 16, 16), c.unit};
            FortFileImage image;
            ASSERT_TRUE(ReadBytes(test::WriteDesignFile(d), &image));
            EXPECT_GT(image.droppedOnRead, 0u);
            FortFileImage kept = image;
            EXPECT_EQ(CheckFortDesign(&image, 1, 0, 0), 1);
            EXPECT_EQ(CountCells(image.grid, kHexPresent), 1);
            EXPECT_EQ(image.units.size(), 1u);
            EXPECT_EQ(image.designValue, 200000u);
            EXPECT_EQ(CheckFortDesign(&kept, 1, 1, 0), 1);
            EXPECT_EQ(CountCells(kept.grid, kHexPresent), 3);
        }
        // The same design without the dropped parts passes unchanged.
        FortFileImage sound;
        ASSERT_TRUE(ReadBytes(test::WriteDesignFile(SmallDesign(v)), &sound));
        EXPECT_EQ(sound.droppedOnRead, 0u);
        EXPECT_EQ(CheckFortDesign(&sound, 1, 0, 0), 0);
    }
}

// Every number a design file can hold where the game reads a float (the
// three resource shares and the tech level), as the game meets it: read,
// held to the career's carried check, and loaded as a mission's fortress.
// A share that is not a number, is negative, or is worth more value points
// than a stock can count is read as no share at all, and the design counts
// as corrected: the career's start gives such a design up, a mission's
// fortress becomes the minimal design, and its stocks are the budget split
// evenly, as for a fortress with nothing to weigh. A tech level out of its
// range is the check's to replace. The game's own splits (fractions of one,
// or a network game's stocks) are read as written.
TEST(FortFile, EveryFloatADesignFileHoldsIsOneTheGameCanUse) {
    FortGameFixture game;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    enum Field { kCrystal, kOre, kRock, kTech };
    const char* const fieldNames[] = {"crystal", "ore", "rock", "tech level"};
    const struct {
        const char* what;
        float value;
    } values[] = {{"NaN", kNaN}, {"+inf", kInf}, {"-inf", -kInf}, {"3.8e22", 3.8e22f}, {"-1", -1.0f}};
    // The career mission a carried design is judged for.
    constexpr uint16_t kMission = 9;
    constexpr float kStyleOneBudget = 250000.0f;
    const auto loadAsMission = [](const std::vector<uint8_t>& bytes) -> Fort* {
        if (!test::WriteDesignFileBytes(kGeneral, "shares", ".for", bytes)) return nullptr;
        Fort* fort = TheFortFreeList.first;
        FortSpec spec;
        spec.designName = "shares";
        spec.flags = kFortPresent;
        return fort && fort->InitFortFromSpec(spec, 0, 0) == 1 ? fort : nullptr;
    };

    for (DesignVersion version : {DesignVersion::k10, DesignVersion::k12}) {
        const DesignFileDesc sound = SmallDesign(version);
        ASSERT_TRUE(CareerStartTakesDesign(test::WriteDesignFile(sound), kMission)) << "the sound design is taken";
        for (Field field : {kCrystal, kOre, kRock, kTech})
            for (const auto& v : values) {
                SCOPED_TRACE(std::string(version == DesignVersion::k10 ? "1.0, " : "1.2, ") + fieldNames[field] +
                             " " + v.what);
                DesignFileDesc d = sound;
                if (field == kTech) d.techLevel = v.value;
                else d.shares[field] = v.value;
                const std::vector<uint8_t> bytes = test::WriteDesignFile(d);
                FortFileImage image;
                ASSERT_TRUE(ReadBytes(bytes, &image));
                for (int r = 0; r < 3; ++r) {
                    EXPECT_TRUE(std::isfinite(image.shares[r]) && image.shares[r] >= 0.0f) << image.shares[r];
                    if (field != kTech) {
                        EXPECT_EQ(image.shares[r], 0.0f) << "a damaged split is read as none";
                    }
                }
                EXPECT_EQ(CheckFortDesign(&image, 1, 0, 0), 1);
                EXPECT_EQ(image.units.size(), 1u) << "the minimal design";
                EXPECT_FALSE(CareerStartTakesDesign(bytes, kMission));

                Fort* fort = loadAsMission(bytes);
                ASSERT_NE(fort, nullptr);
                EXPECT_EQ(fort->units->count, 1);
                EXPECT_EQ(fort->style, 0);
                EXPECT_FLOAT_EQ(fort->techLevel, 1.0f);
                for (const float stock : {fort->crystal, fort->ore, fort->rock})
                    EXPECT_TRUE(std::isfinite(stock) && stock > 0.0f) << stock;
                if (field == kTech) {
                    EXPECT_FLOAT_EQ(fort->ore, 200000.0f * sound.shares[1]);
                } else {
                    // The budget split evenly by value.
                    EXPECT_FLOAT_EQ(fort->ore, 200000.0f / 3.0f);
                    EXPECT_FLOAT_EQ(4.0f * fort->crystal, fort->ore);
                    EXPECT_FLOAT_EQ(9.0f * fort->rock, fort->ore);
                }
                fort->ResetFort();
            }

        // The edge of what a stock can count: 6e8 crystal is worth more
        // points than a 32-bit count holds, 6e8 ore is not; the game's own
        // splits and a network game's stocks are kept as written.
        const struct {
            const char* what;
            float shares[3];
            bool usable;
        } splits[] = {
            {"6e8 crystal", {6e8f, 0.5f, 0.25f}, false},
            {"6e8 ore", {0.25f, 6e8f, 0.25f}, true},
            {"fractions of one", {0.2f, 0.3f, 0.5f}, true},
            {"a network game's stocks", {1000.0f, 2500.0f, 3.0f}, true},
            {"nothing to weigh", {0.0f, 0.0f, 0.0f}, true},
        };
        for (const auto& split : splits) {
            SCOPED_TRACE(split.what);
            DesignFileDesc d = sound;
            std::copy(std::begin(split.shares), std::end(split.shares), d.shares);
            const std::vector<uint8_t> bytes = test::WriteDesignFile(d);
            FortFileImage image;
            ASSERT_TRUE(ReadBytes(bytes, &image));
            for (int r = 0; r < 3; ++r) EXPECT_EQ(image.shares[r], split.usable ? split.shares[r] : 0.0f);
            EXPECT_EQ(image.droppedOnRead, split.usable ? 0u : 1u);
            EXPECT_EQ(CheckFortDesign(&image, 1, 0, 0), split.usable ? 0 : 1);
            EXPECT_EQ(CareerStartTakesDesign(bytes, kMission), split.usable);
            Fort* fort = loadAsMission(bytes);
            ASSERT_NE(fort, nullptr);
            for (const float stock : {fort->crystal, fort->ore, fort->rock})
                EXPECT_TRUE(std::isfinite(stock) && stock >= 0.0f) << stock;
            EXPECT_LE(ValuePoints(fort->crystal, fort->ore, fort->rock), uint32_t(kStyleOneBudget));
            fort->ResetFort();
        }
    }
}

TEST(FortFile, TheCheckChargesTechCommandFortifiedHexesAndUnits) {
    FortGameFixture game;
    DesignFileDesc d = SmallDesign(DesignVersion::k12);
    d.units = {Unit(test::kTestUnitCommand8 + 1, 16, 16), Unit(test::kTestUnitSmall, 17, 16)};
    FortFileImage image;
    ASSERT_TRUE(ReadBytes(test::WriteDesignFile(d), &image));
    EXPECT_EQ(CheckFortDesign(&image, 1, 0, 0), 0);
    // Style 1: 250000 - tech 3 (15000) - class 1 (30000) - a fortified hex
    // (2 x 4 + 2 + 2 x 9) - the small unit (4 + 1 + 9).
    EXPECT_EQ(image.designValue, 250000u - 15000u - 30000u - 28u - 14u);
    EXPECT_FLOAT_EQ(image.commandRange, test::TestCommandRadius(9));
    EXPECT_EQ(image.grid[(HexPos{15, 16}).Index()] & kHexFortified, kHexFortified);
    EXPECT_EQ(image.units[0].typeIndex, test::kTestUnitCommand8 + 1);
}

TEST(FortFile, HexesBeyondTheCommandRangeOrDetachedAreTrimmed) {
    FortGameFixture game;
    DesignFileDesc d = SmallDesign(DesignVersion::k12);
    d.cells.push_back({20, 16, false, false});   // not joined to the rest
    d.cells.push_back({16, 12, false, false});
    FortFileImage image;
    ASSERT_TRUE(ReadBytes(test::WriteDesignFile(d), &image));
    // Kept (the builder's own design): changed, but not replaced.
    EXPECT_EQ(CheckFortDesign(&image, 1, 1, 0), 1);
    EXPECT_EQ(CountCells(image.grid, kHexPresent), 3);
    EXPECT_EQ(image.grid[(HexPos{20, 16}).Index()], 0u);
}

TEST(FortFile, SaveWritesGoldenVersion12BytesAndRoundTrips) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". o o x", " u o #", ". o o ."}, 15, 15);
    ASSERT_NE(fort, nullptr);
    SetFortName(fort, "Golden");
    fort->techLevel = 2.0f;
    fort->crystal = 100.0f;
    fort->ore = 200.0f;
    fort->rock = 0.0f;
    fort->designValue = 4321;
    auto* command = new FortUnit;
    ASSERT_EQ(BuildFortUnit(command, fort, fort, &kCoreHex, 0, UnitTypeAt(test::kTestUnitCommand8), 1, nullptr), 1);
    ASSERT_TRUE(SaveFortFile(fort, ".\\golden.for"));
    // The resources are kept.
    EXPECT_FLOAT_EQ(fort->crystal, 100.0f);

    const std::vector<uint8_t> bytes = FileBytes(GameFileSystem()->ResolvePath(".\\golden.for"));
    ASSERT_EQ(bytes.size(), 314u + 2 * 13u);
    EXPECT_EQ(LoadU32LE(bytes.data()), 0x3F99999Au);
    EXPECT_FLOAT_EQ(LoadF32LE(bytes.data() + 4), 2.0f);
    // Shares of the value: 400 and 200 of 600.
    EXPECT_FLOAT_EQ(LoadF32LE(bytes.data() + 8), 400.0f / 600.0f);
    EXPECT_FLOAT_EQ(LoadF32LE(bytes.data() + 12), 200.0f / 600.0f);
    EXPECT_EQ(int8_t(bytes[20]), 2);
    EXPECT_EQ(bytes[21], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 22)), "Golden");
    EXPECT_EQ(LoadU32LE(bytes.data() + 54), 4321u);
    // Rows 15..17; the crater at (18, 15) is stored as the hex it was.
    EXPECT_EQ(LoadU32LE(bytes.data() + 58 + 4 * 15), 0b111u << 16);
    EXPECT_EQ(LoadU32LE(bytes.data() + 58 + 4 * 16), 0b111u << 15);
    EXPECT_EQ(LoadU32LE(bytes.data() + 58 + 4 * 17), 0b11u << 16);
    EXPECT_EQ(LoadU32LE(bytes.data() + 186 + 4 * 16), 1u << 17);
    // The unit records (the small unit first: it was placed first).
    const uint8_t* r = bytes.data() + 314;
    EXPECT_EQ(r[1], 15);
    EXPECT_EQ(r[2], 16);
    EXPECT_EQ(LoadU16LE(r + 3), test::kTestUnitSmall);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 5), 5), "SMALL");
    EXPECT_EQ(LoadU16LE(r + 13 + 3), test::kTestUnitCommand8);

    // Loaded onto a fresh fortress: the same hexes (the crater whole) and units; the
    // command unit's three-hex body covers the core and the hex above it.
    std::filesystem::create_directories(GameFileSystem()->ResolvePath(".") + "/forts/general");
    std::filesystem::copy_file(GameFileSystem()->ResolvePath(".\\golden.for"),
                               GameFileSystem()->ResolvePath(".\\forts\\general\\golden.for"));
    Fort* copy = TheFortFreeList.first;
    FortSpec spec;
    spec.designName = "golden";
    spec.flags = kFortPresent;
    ASSERT_EQ(copy->InitFortFromSpec(spec, 0, 0), 1);
    EXPECT_EQ(test::JoinRows(test::FortToAscii(*copy, 15, 15, 4, 3)),
              test::JoinRows({" . u o o", "u U # .", " . o o ."}));
    ASSERT_NE(copy->units, nullptr);
    EXPECT_EQ(copy->units->count, 2);
    EXPECT_NE(copy->commandUnit, nullptr);
    EXPECT_STREQ(copy->name, "Golden");
    EXPECT_FLOAT_EQ(copy->mass, 10.0f + 7.0f + 2.0f);
    std::remove(GameFileSystem()->ResolvePath(".\\forts\\general\\golden.for").c_str());
}

// Hexes lost to an attack are damage, not design: a fortress saved after a
// fight (the career carries the player's from mission to mission) writes
// them as the hexes they were, fortified or not, and reads back as built,
// passing the design check unchanged. Written with the holes, a design the
// check changed came back as its command unit alone. So do craters (hexes
// shot to no hit points that their neighbours hold in place). Its units
// are those standing on it: one shot down (its fortress orders it rebuilt)
// is not written until it is built again.
TEST(FortFile, HexesLostInAFightAreSavedAsBuiltUnitsLostAreNot) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"  o o o", " o o o #", "o o o o o", " o o o #", "  o o o"}, 14, 14);
    ASSERT_NE(fort, nullptr);
    // A level that builds the small unit (tech level 2).
    fort->techLevel = 3.0f;
    auto* command = new FortUnit;
    ASSERT_EQ(BuildFortUnit(command, fort, fort, &kCoreHex, 0, UnitTypeAt(test::kTestUnitCommand8), 1, nullptr), 1);
    FortFileImage built;
    ASSERT_TRUE(SaveFortFile(fort, ".\\built.for"));
    FileSystem* files = GameFileSystem();
    auto read = [files](const char* path, FortFileImage* image) {
        GameFile* file = files->OpenFile(path, "rb", __FILE__, __LINE__);
        const bool ok = file && ReadFortFile(image, file);
        if (file) files->CloseFile(&file);
        return ok;
    };
    ASSERT_TRUE(read(".\\built.for", &built));
    // An edge hex and a fortified one shot away, and an edge hex the
    // player removes: cells of the rim, away from the core.
    std::vector<HexPos> rim[2];
    for (uint32_t x = 0; x < 32; ++x)
        for (uint32_t y = 0; y < 32; ++y) {
            const HexPos pos{x, y};
            const HexCell cell = fort->Cell(pos);
            if (!(cell & kHexPresent) || pos.IsCore() || std::bitset<6>(fort->neighbourMask[pos.Index()] & 63).count() > 3)
                continue;
            rim[(cell & kHexFortified) ? 1 : 0].push_back(pos);
        }
    ASSERT_GE(rim[0].size(), 2u);
    ASSERT_GE(rim[1].size(), 1u);
    const HexPos plain = rim[0][0], fortified = rim[1][0];
    for (const HexPos pos : {plain, fortified}) {
        fort->CraterFortHex(pos, 1, 0, 1, 0, 0, 0);
        ASSERT_FALSE(fort->Cell(pos) & kHexPresent) << "the hex is lost";
        ASSERT_TRUE(fort->Cell(pos) & kHexLost);
    }
    ASSERT_TRUE(SaveFortFile(fort, ".\\fought.for"));
    FortFileImage fought;
    ASSERT_TRUE(read(".\\fought.for", &fought));
    EXPECT_TRUE(fought.grid[plain.Index()] & kHexPresent);
    EXPECT_FALSE(fought.grid[plain.Index()] & kHexFortified);
    EXPECT_TRUE(fought.grid[fortified.Index()] & kHexPresent);
    EXPECT_TRUE(fought.grid[fortified.Index()] & kHexFortified);
    EXPECT_EQ(CountCells(fought.grid, kHexPresent), CountCells(built.grid, kHexPresent));
    EXPECT_EQ(CountCells(fought.grid, kHexFortified), CountCells(built.grid, kHexFortified));
    EXPECT_EQ(CheckFortDesign(&fought, 1, 0, 0), 0) << "read back as built";
    // A hex inside the fortress shot to a crater (its neighbours hold it in
    // place): written as the hex it was, not as a hole.
    HexPos inner;
    bool found = false;
    for (uint32_t x = 0; x < 32 && !found; ++x)
        for (uint32_t y = 0; y < 32 && !found; ++y) {
            const HexPos pos{x, y};
            if ((fort->Cell(pos) & kHexPresent) && !pos.IsCore() &&
                std::bitset<6>(fort->neighbourMask[pos.Index()] & 63).count() == 6) {
                inner = pos;
                found = true;
            }
        }
    ASSERT_TRUE(found) << "a hex with six neighbours";
    fort->CraterFortHex(inner, 1, 0, 1, 0, 0, 0);
    ASSERT_TRUE(fort->Cell(inner) & kHexPresent);
    ASSERT_TRUE(fort->Cell(inner) & kHexCrater) << "the hex is a crater";
    ASSERT_TRUE(SaveFortFile(fort, ".\\fought.for"));
    ASSERT_TRUE(read(".\\fought.for", &fought));
    EXPECT_TRUE(fought.grid[inner.Index()] & kHexPresent);
    EXPECT_EQ(CountCells(fought.grid, kHexPresent), CountCells(built.grid, kHexPresent));
    EXPECT_EQ(CheckFortDesign(&fought, 1, 0, 0), 0) << "read back as built";
    // A unit shot down (its fortress orders it rebuilt): not written; the
    // hex it stood on is.
    const HexPos unitAt = rim[0][1];
    auto small = std::make_unique<FortUnit>();
    ASSERT_EQ(BuildFortUnit(small.get(), fort, fort, &unitAt, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 1);
    small->RequestRemoval(1, 1, 1);
    DestroyFortUnit(small.get());
    ASSERT_EQ(fort->units->count, 1) << "the command unit alone";
    ASSERT_EQ(fort->buildOrderCount, 1) << "the lost unit's rebuild order";
    ASSERT_TRUE(SaveFortFile(fort, ".\\fought.for"));
    ASSERT_TRUE(read(".\\fought.for", &fought));
    bool standing = false;
    for (const FortFileUnit& u : fought.units)
        standing |= u.typeIndex == test::kTestUnitSmall && u.x == unitAt.x && u.y == unitAt.y;
    EXPECT_FALSE(standing);
    EXPECT_EQ(fought.units.size(), 1u) << "the command unit alone";
    EXPECT_TRUE(fought.grid[unitAt.Index()] & kHexPresent);
    EXPECT_EQ(CheckFortDesign(&fought, 1, 0, 0), 0) << "read back as built";
    // A hex the player removed (not an attack) is gone from the design.
    const HexPos removed = rim[0].back();
    fort->CraterFortHex(removed, 0, 0, 0, 0, 0, 0);
    ASSERT_FALSE(fort->Cell(removed) & kHexPresent);
    ASSERT_TRUE(SaveFortFile(fort, ".\\fought.for"));
    ASSERT_TRUE(read(".\\fought.for", &fought));
    EXPECT_FALSE(fought.grid[removed.Index()] & kHexPresent);
}

TEST(FortFile, AFailedSaveLeavesTheOldFile) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    const std::string path = GameFileSystem()->ResolvePath(".\\old.for");
    { std::ofstream(path, std::ios::binary) << "OLD"; }
    // The temporary file cannot be made: a folder is in its way.
    std::filesystem::create_directories(path + ".tmp");
    EXPECT_FALSE(SaveFortFile(fort, ".\\old.for"));
    EXPECT_EQ(FileBytes(path), std::vector<uint8_t>({'O', 'L', 'D'}));
    std::filesystem::remove_all(path + ".tmp");
    EXPECT_TRUE(SaveFortFile(fort, ".\\old.for"));
    EXPECT_EQ(FileBytes(path).size(), 314u);
}

TEST(FortFile, ForComesFirstThenTheWorldsFolder) {
    FortGameFixture game;
    const int32_t world = CurrentWorld;
    CurrentWorld = 3;
    auto bytesWithTech = [](float tech) {
        DesignFileDesc d = SmallDesign(DesignVersion::k12);
        d.techLevel = tech;
        return test::WriteDesignFile(d);
    };
    ASSERT_TRUE(test::WriteDesignFileBytes(kGeneral, "order", ".for", bytesWithTech(2.0f)));
    ASSERT_TRUE(test::WriteDesignFileBytes(".\\forts\\lizard", "order", ".frt", bytesWithTech(3.0f)));
    // ".for" in any folder comes before ".frt"...
    FortFileImage image;
    EXPECT_EQ(LoadFortFileImage("order", &image), 1);
    EXPECT_FLOAT_EQ(image.techLevel, 2.0f);
    // ... and the world's own folder before the general one.
    ASSERT_TRUE(test::WriteDesignFileBytes(".\\forts\\lizard", "order", ".for", bytesWithTech(4.0f)));
    EXPECT_EQ(LoadFortFileImage("order", &image), 1);
    EXPECT_FLOAT_EQ(image.techLevel, 4.0f);
    EXPECT_EQ(LoadFortFileImage("missing"), 0);
    CurrentWorld = world;
}

TEST(FortFile, AMissionDesignWithoutCommandUnitBecomesMinimal) {
    FortGameFixture game;
    DesignFileDesc d = SmallDesign(DesignVersion::k12);
    d.units = {Unit(test::kTestUnitSmall, 17, 16)};
    ASSERT_TRUE(test::WriteDesignFileBytes(kGeneral, "headless", ".for", test::WriteDesignFile(d)));
    Fort* fort = TheFortFreeList.first;
    FortSpec spec;
    spec.designName = "headless";
    spec.flags = kFortPresent;
    ASSERT_EQ(fort->InitFortFromSpec(spec, 0, 0), 1);
    EXPECT_EQ(CountCells(fort->hexGrid, kHexPresent), 1);
    EXPECT_EQ(fort->units->count, 1);
    EXPECT_EQ(fort->style, 0);
    EXPECT_FLOAT_EQ(fort->techLevel, 1.0f);
    ASSERT_NE(fort->commandUnit, nullptr);
    EXPECT_EQ(fort->commandUnit->at, kCoreHex);
    // The stocks: the style's budget, split by the stored shares.
    EXPECT_FLOAT_EQ(fort->ore, 200000.0f * 0.5f);
}

}  // namespace
}  // namespace velmora
