// End to end at 640 x 480 x 16: the fixture fonts and the file art are
// written into a temporary data folder and read through the real art-block
// code; a yes/no box opens over a striped backdrop and is answered by a
// scripted click on Yes; a tooltip and a text field with typed text are
// drawn beside it. The back buffer is compared with a picture worked out
// from the art and the glyph rows themselves (written as a PNG when they
// differ, or when VELMORA_SAVE_PICTURES is set).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/dialog/modal_box.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/setup_text_field.h"
#include "gui/text/text_caret.h"
#include "gui/text/tooltip_box.h"
#include "platform/base/clock.h"
#include "platform/file/find_data_file.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/text_line.h"
#include "support/file_art_fixture.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/expected_picture.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

uint16_t To565(uint16_t c555) { return uint16_t(((c555 & 0x7FE0) << 1) | (c555 & 0x1F)); }

constexpr uint16_t kStripeA = 0x2104, kStripeB = 0x4228;
constexpr uint16_t kWhite = 0xFFDF;  // 0x7FFF as the 5-6-5 display shows it

using Picture = test::ExpectedPicture;

std::vector<int>& ToolkitAnswers() {
    static std::vector<int> answers;
    return answers;
}

TEST(TextToolkitEndToEndTest, AYesNoBoxIsAnsweredOverABackdropBesideATooltipAndATypedField) {
    test::TempDir dir;
    dir.Write("data/FileHi16.blk", test::FileArtBlock());  // only under the fallback folder
    ManualClock clock(1000);
    SetClock(&clock);
    KeyboardReader keys;
    MouseReader mouse;
    uint8_t phase = kGuiPhaseFrontEndRunning;
    LinkGuiToApp(&phase, nullptr);
    {
        test::GuiTestDisplay display(640, 480, 16);
        ASSERT_TRUE(display.Ok());
        test::FixtureFonts fonts(dir);
        const char* const folders[] = {".\\rdata", ".\\data", nullptr};
        EXPECT_EQ(FindDataFile("rdata\\FileHi16.blk", folders, nullptr), ".\\data\\FileHi16.blk");
        Surface* back = display.Back();

        // The backdrop: 32-pixel stripes.
        for (int32_t x = 0; x < 640; x += 32) {
            const DisplayRect stripe{x, 0, x + 32, 480};
            SurfaceFill(back, &stripe, (x / 32) % 2 ? kStripeB : kStripeA);
        }

        auto frame = [&](int32_t x, int32_t y, bool click) {
            ProcessMouseMessage(kWmMouseMove, x, y);
            if (click) {
                ProcessMouseMessage(kWmLeftButtonDown, x, y);
                ProcessMouseMessage(kWmLeftButtonUp, x, y);
            }
            SnapshotKeyboard(keys);
            SnapshotMouse(mouse);
            UpdateModalBox();
        };
        ToolkitAnswers().clear();
        ShowYesNoBox("SAVE THE FORT?", 0, [](uint8_t r) { ToolkitAnswers().push_back(r); });
        frame(300, 200, true);  // a click while the box settles does nothing
        frame(300, 200, false);
        frame(220, 315, false);  // on Yes: drawn pointed at

        TooltipBox tip;
        tip.Build(400, 40, "HELLO", 0, 320);
        tip.Draw(back);

        TextLine line(40, 32, 126);
        SetFocusTextLine(&line);
        SetupTextField field(0, DisplayRect{40, 420, 300, 430}, 20, "NAME ");
        field.TakeFocus();
        for (char c : std::string("ABC")) line.OnChar(c);
        line.OnChar(7);  // not taken
        field.Draw(back);
        EXPECT_STREQ(field.Text(), "ABC");

        Picture want;
        for (int32_t x = 0; x < 640; x += 32) want.Fill(DisplayRect{x, 0, x + 32, 480}, (x / 32) % 2 ? kStripeB : kStripeA);
        const test::FileArtPlaces places;
        want.Fill(places.box, To565(test::kFileArtBoxEdge));
        want.Fill(DisplayRect{places.box.left + 3, places.box.top + 3, places.box.right - 3, places.box.bottom - 3},
                  To565(test::kFileArtBoxFill));
        want.Fill(DisplayRect{120, 120, 123, 123}, kStripeB);  // the keyed notch: x 120..122 is stripe 3
        // "SAVE THE FORT?": 12 glyphs of 5 and two blanks of 12 = 84 wide,
        // centred in (160, 146)-(470, 320): x 315 - 42, y 146 + (174 - 8) / 2.
        want.Text("SAVE THE FORT?", 273, 229, 0, 12);
        want.Fill(places.yes, To565(test::kFileArtYes));
        // The tooltip: 40 x 19, white frame, black inside, font 12 (one
        // pixel after each glyph) from (405, 45).
        want.Fill(DisplayRect{400, 40, 440, 59}, kWhite);
        want.Fill(DisplayRect{401, 41, 439, 58}, 0);
        want.Text("HELLO", 405, 45, 1, 7);
        want.Text("NAME ABC", 40, 420, 0, 12);
        // The field holds the keyboard: its caret, a bar one pixel wide as
        // tall as the line, stands after the text (8 glyphs of 6).
        want.Fill(DisplayRect{88, 420, 89, 428}, To565(kTextCaretColour));

        const std::vector<uint16_t> got = test::SurfacePixels16(back);
        ASSERT_EQ(got.size(), want.pixels.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want.pixels[i] && differ++ == 0) first = i;
        if (differ || test::SavePicturesAsked()) {
            const std::string png = test::SaveSurfacePicture(back, "text_toolkit_e2e");
            if (differ)
                ADD_FAILURE() << differ << " pixels differ, first at (" << first % 640 << ", " << first / 640
                              << "): got " << got[first] << ", want " << want.pixels[first] << "; picture in " << png;
        }

        // The click on Yes answers 2 and closes the box.
        EXPECT_TRUE(ToolkitAnswers().empty());
        frame(220, 315, true);
        EXPECT_EQ(ToolkitAnswers(), std::vector<int>{2});
        EXPECT_EQ(CurrentModalBox, nullptr);
        field.ReleaseFocus();
        SetFocusTextLine(nullptr);
    }
    LinkGuiToApp(nullptr, nullptr);
    SetClock(nullptr);
}

}  // namespace
}  // namespace velmora
