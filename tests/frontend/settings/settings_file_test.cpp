// The settings record on disk: its bytes, which files are accepted, the
// order of the sources, and saving without losing the old file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/settings.h"
#include "platform/file/file_system.h"
#include "support/settings_file_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::SettingsFileWriter;
using test::TempDir;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr); }
    void TearDown() override { FileSystem::Destroy(); }
    std::vector<uint8_t> Read(const char* name) const {
        const std::string text = dir_.Read(name);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    TempDir dir_;
};

TEST(SettingsRecordTest, TheDefaultsAreTheRecordOfTheOffsetTable) {
    uint8_t bytes[kSettingsRecordSize];
    EncodeSettings(DefaultSettings(), bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + kSettingsRecordSize), SettingsFileWriter().Bytes());
    SettingsRecord back;
    back.options[0] = 99;
    ASSERT_TRUE(DecodeSettings(bytes, sizeof bytes, &back));
    EXPECT_STREQ(back.name, "Default Settings");
    EXPECT_EQ(back.musicLevel, 5u);
    EXPECT_EQ(back.keyRemap[200], 200);
    EXPECT_EQ(back.options[kOptionVoiceLimit], 8);
    EXPECT_EQ(back.options[kOptionInput], 1);
}

// Options 8 and 9 survive the defaults only while option 9 is set.
TEST(SettingsRecordTest, OptionNineKeepsOptionsEightAndNine) {
    struct Case {
        int32_t eight, nine, keptEight, keptNine;
    } cases[] = {{5, 0, 0, 0}, {5, 3, 5, 3}, {0, -1, 0, -1}};
    for (const Case& c : cases) {
        SettingsRecord r;
        r.options[kOption8] = c.eight;
        r.options[kOption9] = c.nine;
        SetBuiltInDefaults(&r);
        EXPECT_EQ(r.options[kOption8], c.keptEight) << c.nine;
        EXPECT_EQ(r.options[kOption9], c.keptNine) << c.nine;
        EXPECT_EQ(r.options[kOptionResolution], 2);
    }
}

// Which source LoadSettings takes: only a record of exactly 340 bytes with
// version 1.6 and size 340 is accepted; otherwise the next source.
TEST_F(SettingsFileTest, LoadSettingsTakesTheFirstValidSource) {
    struct Case {
        const char* what;
        SettingsFileWriter current;
        size_t currentLength;
        bool defaultsFile;
        const char* expectedName;
    };
    const Case cases[] = {
        {"valid current", SettingsFileWriter().Name("Mine"), 340, true, "Mine"},
        {"version 1.60001", SettingsFileWriter().Name("Mine").Version(1.60001f), 340, true, "Defaults File"},
        {"339 bytes", SettingsFileWriter().Name("Mine"), 339, true, "Defaults File"},
        {"341 bytes", SettingsFileWriter().Name("Mine"), 341, true, "Defaults File"},
        {"size field 341", SettingsFileWriter().Name("Mine").SizeField(341), 340, true, "Defaults File"},
        {"empty, no defaults file", SettingsFileWriter().Name("Mine"), 0, false, "Default Settings"},
        {"foreign, no defaults file", SettingsFileWriter().Version(2.0f), 340, false, "Default Settings"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir_.File("Default.str"));
        ASSERT_TRUE(c.current.WriteTo(dir_.File("Current.str"), c.currentLength));
        if (c.defaultsFile) {
            ASSERT_TRUE(SettingsFileWriter().Name("Defaults File").WriteTo(dir_.File("Default.str")));
        }
        SettingsRecord r;
        LoadSettings(&r);
        EXPECT_STREQ(r.name, c.expectedName) << c.what;
    }
}

TEST_F(SettingsFileTest, ARejectedFileLeavesTheRecordUnchanged) {
    ASSERT_TRUE(SettingsFileWriter().Version(1.60001f).Option(kOptionResolution, 4).WriteTo(dir_.File("a.str")));
    SettingsRecord r = DefaultSettings();
    r.options[kOptionResolution] = 3;
    EXPECT_EQ(LoadSettingsFile(&r, "a.str"), 0);
    EXPECT_EQ(LoadSettingsFile(&r, "missing.str"), 0);
    EXPECT_EQ(r.options[kOptionResolution], 3);
    ASSERT_TRUE(SettingsFileWriter().Option(kOptionResolution, 4).WriteTo(dir_.File("b.str")));
    EXPECT_EQ(LoadSettingsFile(&r, "b.str"), 1);
    EXPECT_EQ(r.options[kOptionResolution], 4);
}

// Levels index an 11-entry table and the name is printed as a C string:
// a file with levels past 10 and a name without its NUL is made safe.
TEST_F(SettingsFileTest, LevelsAreClampedAndTheNameEndedOnLoad) {
    ASSERT_TRUE(SettingsFileWriter().Levels(11, 0xFFFFFFFFu, 10).Name("ABCDEFGHIJKLMNOPQRST").WriteTo(
        dir_.File("Current.str")));
    SettingsRecord r;
    LoadSettings(&r);
    EXPECT_EQ(r.effectsLevel, 10u);
    EXPECT_EQ(r.interfaceLevel, 10u);
    EXPECT_EQ(r.musicLevel, 10u);
    EXPECT_EQ(std::strlen(r.name), 19u);
    EXPECT_STREQ(r.name, "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(SettingsFileTest, SavingCreatesTheDefaultsFileOnlyWhenMissing) {
    SettingsRecord r = DefaultSettings();
    SetCurrentName(&r);
    r.musicLevel = 2;
    ASSERT_EQ(SaveSettings(r, "Current.str"), 1);
    EXPECT_EQ(Read("Current.str"), SettingsFileWriter().Name("Current Settings").Levels(7, 7, 2).Bytes());
    EXPECT_EQ(Read("Default.str"), SettingsFileWriter().Levels(7, 7, 2).Bytes()) << "same values, defaults' name";
    r.musicLevel = 9;
    ASSERT_EQ(SaveSettings(r, "other.str"), 1);
    EXPECT_EQ(Read("Default.str"), SettingsFileWriter().Levels(7, 7, 2).Bytes()) << "an existing one stays";
    EXPECT_FALSE(std::filesystem::exists(dir_.File("other.str.tmp")));
}

// A save that cannot be written keeps the old file whole and says so.
TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFile) {
    const std::vector<uint8_t> old = SettingsFileWriter().Name("Old").Bytes();
    ASSERT_TRUE(SettingsFileWriter().Name("Old").WriteTo(dir_.File("Current.str")));
    // The temporary file's place is taken by a folder: the write fails.
    std::filesystem::create_directory(dir_.File("Current.str.tmp"));
    SettingsRecord r = DefaultSettings();
    SetCurrentName(&r);
    EXPECT_EQ(SaveSettings(r, "Current.str"), 0);
    EXPECT_EQ(Read("Current.str"), old);
}

}  // namespace
}  // namespace velmora
