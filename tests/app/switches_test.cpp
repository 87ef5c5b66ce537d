/*
 * Feeds command lines to ParseSwitches and compares the settings it leaves with expected values. A
 * parameterised table covers the five on/off flags, and separate tests cover the length limit, the
 * window size, the name table with its help text, mission select and the argv helpers. Tests of
 * the parser start from a fresh SwitchSettings, so a value no switch touches shows its default.
 */
#include "app/switches.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// One row: a command line, then the five flags expected after parsing it. The row with no switches
// pins the defaults, 1 for the first four flags and 0 for loadDefaults, so a changed default
// breaks many rows at once.
struct SwitchCase {
    const char* commandLine;
    int32_t fullScreen;
    int32_t introVideos;
    int32_t fastMouse;
    int32_t systemKeyBlock;
    int32_t loadDefaults;
};

class SwitchTable : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTable, SetsTheFlags) {
    const SwitchCase& c = GetParam();
    SwitchSettings s;
    ParseSwitches(c.commandLine, &s);
    EXPECT_EQ(s.fullScreen, c.fullScreen);
    EXPECT_EQ(s.introVideos, c.introVideos);
    EXPECT_EQ(s.fastMouse, c.fastMouse);
    EXPECT_EQ(s.systemKeyBlock, c.systemKeyBlock);
    EXPECT_EQ(s.loadDefaultSettings, c.loadDefaults);
}

// Rows run left to right in SwitchCase's field order. For example "/nointro/window" clears
// introVideos and fullScreen, giving 0, 0, 1, 1, 0.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SwitchTable,
    ::testing::Values(SwitchCase{"", 1, 1, 1, 1, 0},                          //
                      SwitchCase{"window", 0, 1, 1, 1, 0},                    //
                      SwitchCase{"WINDOW", 0, 1, 1, 1, 0},                    // letter case ignored
                      SwitchCase{"/nointro/window", 0, 0, 1, 1, 0},           // "/" separates
                      SwitchCase{"  nointro   --window  ", 0, 0, 1, 1, 0},    // blanks, dashes
                      SwitchCase{"fastmouse nofastmouse", 1, 1, 0, 1, 0},     // later wins
                      SwitchCase{"nofastmouse fastmouse", 1, 1, 1, 1, 0},     //
                      SwitchCase{"nosyskeys", 1, 1, 1, 0, 0},                 //
                      SwitchCase{"NoSysKeys /SYSKEYS", 1, 1, 1, 1, 0},        //
                      SwitchCase{"defaults", 1, 1, 1, 1, 1},                  //
                      SwitchCase{"windowed nointroX win dow", 1, 1, 1, 1, 0}, // partial names are not switches
                      SwitchCase{"-window/-nointro", 0, 0, 1, 1, 0}));

TEST(SwitchesTest, CommandLineIsCutAt255Characters) {
    // "window" ending at character 255 counts; one character further it is
    // cut to "windo" and ignored.
    std::string fits = std::string(249, ' ') + "window";
    ASSERT_EQ(fits.size(), 255u);
    SwitchSettings s;
    ParseSwitches(fits.c_str(), &s);
    EXPECT_EQ(s.fullScreen, 0);

    std::string cut = std::string(250, ' ') + "window";
    SwitchSettings t;
    ParseSwitches(cut.c_str(), &t);
    EXPECT_EQ(t.fullScreen, 1);

    // The first switch lies within the limit and the last starts after 1008 characters. A long
    // line is therefore cut and its front still obeyed, not rejected whole.
    std::string longLine = "nointro " + std::string(1000, 'x') + " window";
    SwitchSettings u;
    ParseSwitches(longLine.c_str(), &u);
    EXPECT_EQ(u.introVideos, 0);
    EXPECT_EQ(u.fullScreen, 1);
}

TEST(SwitchesTest, WindowSwitchRequests640x480x16) {
    SwitchSettings s;
    // Values unlike the expected ones are set first, so the test passes only if the switch itself
    // overwrites all three.
    s.width = 1024;
    s.height = 768;
    s.bitsPerPixel = 8;
    ParseSwitches("window", &s);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.bitsPerPixel, 16);
}

TEST(SwitchesTest, OnlyTheUsedEntriesHaveNames) {
    for (int i = 0; i < kSwitchNameCount; ++i) {
        // The table keeps unnamed entries between the used ones, so a switch's index matters:
        // eight names sit at 0, 1 and 8 to 13. Adding or moving a name means changing this
        // condition too.
        bool used = i == 0 || i == 1 || (i >= 8 && i <= 13);
        EXPECT_EQ(kSwitchNames[i][0] != '\0', used) << i;
    }
    // Every name is in the help text.
    std::string help = SwitchHelpText();
    for (int i = 0; i < kSwitchNameCount; ++i) {
        if (kSwitchNames[i][0] != '\0') {
            EXPECT_NE(help.find(kSwitchNames[i]), std::string::npos) << kSwitchNames[i];
        }
    }
}

// A switch must match as a whole word: a blank inside the name or an extra letter at its end
// leaves missionSelect at 0.
TEST(SwitchesTest, MissionSelectIsOffUnlessAskedForAndTouchesNothingElse) {
    const struct {
        const char* commandLine;
        int32_t missionSelect;
    } cases[] = {{"", 0}, {"missionselect", 1}, {"/MissionSelect/window", 1}, {"mission select", 0},
                 {"missionselects", 0}};
    for (const auto& c : cases) {
        SwitchSettings s;
        ParseSwitches(c.commandLine, &s);
        EXPECT_EQ(s.missionSelect, c.missionSelect) << c.commandLine;
        EXPECT_EQ(s.introVideos, 1) << c.commandLine;
        EXPECT_EQ(s.loadDefaultSettings, 0) << c.commandLine;
    }
}

TEST(SwitchesTest, HelpIsRecognisedAndJoinedLinesKeepTheirOrder) {
    const char* args[] = {"velmora", "window", "--help"};
    EXPECT_TRUE(WantsHelp(3, const_cast<char**>(args)));
    const char* noHelp[] = {"velmora", "window", "helpme"};
    EXPECT_FALSE(WantsHelp(3, const_cast<char**>(noHelp)));
    // The program name in args[0] is left out of the joined line.
    EXPECT_EQ(JoinCommandLine(3, const_cast<char**>(noHelp)), "window helpme");
}

}  // namespace
}  // namespace velmora
