/*
 * Drives a ChronicleDevice with scripted clicks, keys and frames, and reads its state after each
 * step: zone lookup, the opening, page turns, the ways out to other screens and the typed mission
 * entry. OpenDevice hands over a device whose pages stand, and ClickZone and Step then move it on.
 * Results also show in globals such as ShellScreenId, CurrentMission and TheMissionMapScreen.
 * These outlive a test, so the library services, the focus line and MissionSelectSwitch are put
 * back at the end of the tests that change them.
 */
#include <gtest/gtest.h>

#include "support/career_test_fixture.h"
#include "frontend/career/mission_select_switch.h"
#include "frontend/library/unit_library.h"
#include "frontend/front_end_cursor_shape.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "platform/input/text_line.h"

namespace velmora {
namespace {

using test::CareerTest;
using test::kCareerZones;

TEST_F(CareerTest, TheZoneIsTheMaskByteAndBytesAboveFiveCountAsNone) {
    ChronicleDevice& d = OpenDevice();
    for (int z = 1; z <= 5; ++z) EXPECT_EQ(d.ZoneAt(kCareerZones[z].CentreX(), kCareerZones[z].CentreY()), z);
    EXPECT_EQ(d.ZoneAt(kCareerZones[0].CentreX(), kCareerZones[0].CentreY()), 0);  // byte 9
    EXPECT_EQ(d.ZoneAt(320, 240), 0);
    // Outside the 640 by 480 screen on both axes: the lookup has to answer 0 without reading the
    // mask there.
    EXPECT_EQ(d.ZoneAt(-1, 900), 0);
    EXPECT_STREQ(ChronicleZoneTip(5), "Unit Library");
    EXPECT_STREQ(ChronicleZoneTip(4), "Play Game");
}

TEST_F(CareerTest, OpeningLoadsTheMissionsPagesAndGrowsToTheScreen) {
    ChronicleDevice& d = OpenDevice();
    EXPECT_EQ(d.state, 3);
    EXPECT_EQ(d.mission, 1);
    EXPECT_EQ(d.pageCount, 3);
    EXPECT_EQ(d.page, 0);
    EXPECT_EQ(d.openRect.right - d.openRect.left, 640);
    EXPECT_EQ(FrontEndCursorShape(), 3);
    // The first page names its narration, found under "sound\career".
    EXPECT_EQ(d.narration, "brief1.wav");
    EXPECT_EQ(d.narrationBytes, 4410u);
}

TEST_F(CareerTest, BackOnTheFirstForwardOnTheLastAndClicksDuringATurnDoNothing) {
    ChronicleDevice& d = OpenDevice();
    ClickZone(2);
    EXPECT_EQ(d.page, 0);
    EXPECT_EQ(d.turning, 0);
    EXPECT_EQ(sounds_.keys.back(), 0);  // the press still clicks
    ClickZone(3);
    EXPECT_EQ(d.page, 1);
    EXPECT_EQ(d.turning, 1);
    ClickZone(3);  // the turn still runs
    ClickZone(2);
    EXPECT_EQ(d.page, 1);
    // The cap of 40 makes a turn that never ends fail the count below instead of hanging the test.
    int frames = 0;
    while (d.turning && frames < 40) Step(), ++frames;
    // From 390 by -30 to -15, then the step turns round.
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(d.slide, kSlideLeft);
    // The step is positive now, so the second turn moves the slide back the other way and ends at
    // kSlideRight.
    EXPECT_EQ(d.turnStep, 30);
    EXPECT_EQ(d.front, 1);
    ClickZone(3);
    while (d.turning) Step();
    EXPECT_EQ(d.page, 2);
    EXPECT_EQ(d.slide, kSlideRight);
    ClickZone(3);
    EXPECT_EQ(d.page, 2);
    EXPECT_EQ(d.turning, 0);
}

TEST_F(CareerTest, TheZonesLeadToTheMainMenuTheMapAndTheUnitLibrary) {
    // Each row is one way out: the code the device leaves with, then the shell screen that
    // follows. The last row's zone 0 is unused, since the N key takes the place of the click.
    const struct {
        int zone;
        bool keyN;
        int result;
        int screen;
    } cases[] = {{1, false, 0, 0}, {4, false, 6, 6}, {5, false, 8, 8}, {0, true, 8, 8}};
    // The library selects its screen through the shell, as the program
    // wires it.
    const UnitLibraryServices kept = TheUnitLibraryServices();
    TheUnitLibraryServices().selectShellScreen = [](int32_t id) { ShellScreenId = id; };
    for (const auto& c : cases) {
        // Both of the last two rows end on screen 8, so without this reset the N key's row could
        // pass on what zone 5 left behind.
        ShellScreenId = 1;
        ChronicleDevice& d = OpenDevice();
        if (c.keyN) {
            input_->Snapshot();
            input_->Key('N');
            d.Frame();
        } else {
            ClickZone(c.zone);
        }
        EXPECT_EQ(d.state, 4) << c.zone;
        EXPECT_EQ(d.result, c.result) << c.zone;
        Step();
        Step();
        EXPECT_EQ(ShellScreenId, c.screen) << c.zone;
        if (c.result == 6) {
            ASSERT_NE(TheMissionMapScreen, nullptr);
            EXPECT_EQ(TheMissionMapScreen->startFlag, 1);
            EXPECT_EQ(TheMissionMapScreen->openedFrom, 1);
            delete TheMissionMapScreen;
            TheMissionMapScreen = nullptr;
        }
        if (c.result == 8) {
            ASSERT_NE(TheUnitLibrary, nullptr) << "the library opened on the career's entry";
            EXPECT_EQ(TheUnitLibrary->mode, 1);
            delete TheUnitLibrary;
        } else {
            EXPECT_EQ(TheUnitLibrary, nullptr);
        }
        delete TheChronicleDevice;
        TheChronicleDevice = nullptr;
    }
    TheUnitLibraryServices() = kept;
}

TEST_F(CareerTest, TheMissionEntryTakesOneToTwentyFour) {
    MissionSelectSwitch = 1;
    TextLine line(8, '0', '9');
    SetFocusTextLine(&line);
    ChronicleDevice& d = OpenDevice();
    // The first Enter opens the entry, the digits go straight to the focus line, and the second
    // Enter submits them. The entry must be closed beforehand.
    auto enter = [&](const char* typed) {
        input_->Snapshot();
        input_->Key(13);
        d.Frame();
        EXPECT_EQ(d.entryOpen, 1);
        EXPECT_EQ(sounds_.keys.back(), 11);
        for (const char* c = typed; *c; ++c) line.OnChar(*c);
        input_->Snapshot();
        input_->Key(13);
        d.Frame();
    };
    // The nearest numbers outside 1 to 24. A refusal leaves the entry open, so Esc has to close it
    // before enter can run again.
    for (const char* refused : {"0", "25"}) {
        enter(refused);
        EXPECT_EQ(sounds_.keys.back(), 1) << refused;
        EXPECT_EQ(CurrentMission, 1) << refused;
        input_->Snapshot();
        input_->Key(27);  // Esc closes the entry
        d.Frame();
        EXPECT_EQ(d.entryOpen, 0);
        EXPECT_EQ(sounds_.keys.back(), 0);
    }
    enter("2");
    EXPECT_EQ(d.entryOpen, 0);
    EXPECT_EQ(CurrentMission, 2);
    EXPECT_EQ(d.mission, 2);
    EXPECT_EQ(d.page, 0);
    // The line is a local, so the global focus pointer must let go of it before the test returns.
    SetFocusTextLine(nullptr);
    MissionSelectSwitch = 0;
}

}  // namespace
}  // namespace velmora
