/*
 * Checks the loading of the interface art from end to end: sheets are written as picture files, a
 * display is created, a layout width is chosen, and LoadGuiArt then fills the global sheet slots,
 * colours, clips and draw routines. That order matters, because the load depends on the files, the
 * display's depth and the chosen width. Later tests spoil one step at a time and expect a return
 * of 0, one report and no first sheet left behind. The last two go beyond loading, to the binding
 * of sprite records to sheets and to copies into the back buffer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "gameui/art/gui_art.h"
#include "gameui/art/sprite_blitters.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_display.h"
#include "gameui/gui_layout.h"
#include "gameui/game_screen_gui.h"
#include "host/display/surface.h"
#include "support/gui_sheet_writer.h"

namespace velmora {
namespace {

using test::GuiReports;
using test::GuiShutdowns;

class LoadGuiArtTest : public test::GuiDisplayTest {};

TEST_F(LoadGuiArtTest, LoadsTheSheetsAndPreparesTheLayerAt640By480By16) {
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    SelectGuiLayout(640);
    ASSERT_EQ(LoadGuiArt(), 1) << (GuiReports().empty() ? "" : GuiReports()[0]);
    EXPECT_TRUE(GuiReports().empty());
    EXPECT_EQ(FullScreenClip, (ClipRect{0, 0, 640, 480}));
    ASSERT_NE(GuiSheets[0], nullptr);
    EXPECT_TRUE(GuiSheets[0]->HasPixels8());  // fonts and colours read them
    EXPECT_TRUE(GuiSheets[0]->HasPixels16());
    ASSERT_NE(GuiSheets[1], nullptr);
    EXPECT_FALSE(GuiSheets[1]->HasPixels8());
    ASSERT_NE(GuiSheets[2], nullptr);
    EXPECT_EQ(GuiSheets[2]->isSurface, 1);
    EXPECT_NE(GuiSheets[2]->surface, nullptr);
    EXPECT_EQ(GuiSheets[3], nullptr);  // software driver
    EXPECT_EQ(GuiSheets[4], nullptr);  // no builder
    for (int i = 0; i < kGuiColourCount; ++i) EXPECT_EQ(GuiColours[i], test::kGuiArtColours[i]) << i;
    for (int k = 0; k < kGuiColourRampCount; ++k)
        for (int i = 0; i < kGuiColourRampLength; ++i)
            EXPECT_EQ(GuiColourRamps[k][i], test::kGuiArtRamps[size_t(k)][size_t(i)]) << k << " " << i;
    // The first sheet's palette entry 0 is black; its colours are the
    // display's.
    EXPECT_EQ(GuiPalette16[0], 0);
    EXPECT_EQ(GuiPalette16[229], 0xFFFF);
    // In a 5-6-5 pixel this clears the lowest bit of each channel (11110 111110 11110), so a shift
    // right by one halves all three without a bit falling into the neighbouring channel.
    EXPECT_EQ(HalfColourMask, 0xF7DE);
    const GuiSprite* main = CurrentGuiSprites.main;
    EXPECT_EQ(RadarFaceClip, (ClipRect{main[230].x, main[230].y, main[230].x + 112, main[230].y + 112}));
    // The tree's panel: under the command buttons, left of the scroll bar,
    // down to the radar.
    EXPECT_EQ(TreePanelClip, (ClipRect{516, 141, 628, 18 + 260 - 3}));
    // The builder's rows: down to its information panel at the column's
    // foot (the list's panel ends there too).
    EXPECT_EQ(SecondTreeClip, (ClipRect{4, 144, 112, 400}));
    EXPECT_EQ(TapePanelClips[0].bottom - TapePanelClips[0].top, 18);
    SurfaceDesc desc;
    info_->backBuffer->GetSurfaceDesc(&desc);
    // Offsets count 16-bit pixels while the pitch counts bytes, hence the division by 2. With a
    // pitch of 1280, row 479 starts at 479 * 640 = 306560.
    EXPECT_EQ(DrawTarget.rowOffsets[479], 479 * (desc.pitch / 2));
}

TEST_F(LoadGuiArtTest, EightBitModeChoosesTheEightBitVariantsAndTheBuilderSheetWhenAsked) {
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, 8)) << D3DAppLastErrorString();
    SelectGuiLayout(640);
    // Must be set before the load, which decides then whether slot 4 gets a sheet; the first test
    // leaves it alone and finds the slot null.
    LoadBuilderArt = 1;
    ASSERT_EQ(LoadGuiArt(), 1);
    ASSERT_NE(GuiSheets[4], nullptr);
    EXPECT_TRUE(GuiSheets[4]->HasPixels8());
    EXPECT_FALSE(GuiSheets[0]->HasPixels16());
    // A 4 by 4 target of one byte a pixel. The clip passed below is the whole screen's and far
    // larger than this buffer, so the span itself has to stay within a row's 4 pixels. Row 1
    // begins at index 1 * 4 + 0 = 4, the pixel checked.
    std::vector<uint8_t> pixels(16, 0);
    AttachDrawTarget(pixels.data(), 4, 4, 4);
    DrawPrimitiveTable.DrawHSpan(0, 4, 1, 229, FullScreenClip);
    EXPECT_EQ(pixels[4], 229);  // the index itself: 8-bit variant
    DetachDrawTargets();
    LoadBuilderArt = 0;
}

TEST_F(LoadGuiArtTest, AMissingSheetStopsTheStartCleanly) {
    ASSERT_TRUE(WriteSheets());
    std::filesystem::remove(data_ / "orvinart/gui2.lbm");
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    SelectGuiLayout(640);
    EXPECT_EQ(LoadGuiArt(), 0);
    ASSERT_EQ(GuiReports().size(), 1u);
    EXPECT_EQ(GuiReports()[0], "Couldn't load image file .\\orvinart\\gui2.lbm.\n");
    EXPECT_EQ(GuiShutdowns(), 1);
    // A sheet that did load before the failure must be released as well, so no slot may keep a
    // pointer.
    for (GuiSheet* sheet : GuiSheets) EXPECT_EQ(sheet, nullptr);
}

TEST_F(LoadGuiArtTest, AFirstSheetTooShortForTheFontRowsIsRefusedLikeAMissingOne) {
    ASSERT_TRUE(WriteSheets());
    // The picture itself is well formed and has the usual width; only its height is wrong, and the
    // report is the same as for a file that is not there.
    test::GuiArtImage shortSheet(640, 300);
    ASSERT_TRUE(test::WriteGuiArtImage(data_ / "orvinart/gui.lbm", shortSheet, test::GuiArtPalette()));
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    SelectGuiLayout(640);
    EXPECT_EQ(LoadGuiArt(), 0);
    ASSERT_EQ(GuiReports().size(), 1u);
    EXPECT_EQ(GuiReports()[0], "Couldn't load image file .\\orvinart\\gui.lbm.\n");
    EXPECT_EQ(GuiSheets[0], nullptr);
}

TEST_F(LoadGuiArtTest, ASheetWiderThanASheetCanRecordIsRefusedLikeAMissingOne) {
    ASSERT_TRUE(WriteSheets());
    // One more than the 32767 that a sheet's int16_t width can hold; narrowed, it would turn into
    // -32768.
    test::GuiArtImage wide(32768, 1);
    ASSERT_TRUE(test::WriteGuiArtImage(data_ / "orvinart/gui2.lbm", wide, test::GuiArtPalette()));
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    SelectGuiLayout(640);
    EXPECT_EQ(LoadGuiArt(), 0);
    ASSERT_EQ(GuiReports().size(), 1u);
    EXPECT_EQ(GuiReports()[0], "Couldn't load image file .\\orvinart\\gui2.lbm.\n");
    EXPECT_EQ(GuiSheets[0], nullptr);
}

HRESULT RefuseLocks(Surface*, SurfaceDesc*) { return DDERR_SURFACEBUSY; }

TEST_F(LoadGuiArtTest, ASurfaceSheetThatCannotBeLockedEndsTheStart) {
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    SelectGuiLayout(640);
    SetGuiSurfaceLockRoutine(RefuseLocks);
    EXPECT_EQ(LoadGuiArt(), 0);
    // Restored before the ASSERT below, which leaves the test at once when it fails and would
    // otherwise let the refusing routine reach later tests.
    SetGuiSurfaceLockRoutine(nullptr);
    ASSERT_EQ(GuiReports().size(), 1u);
    EXPECT_EQ(GuiReports()[0], "Cannot Lock surface");
    EXPECT_EQ(GuiShutdowns(), 1);
    for (GuiSheet* sheet : GuiSheets) EXPECT_EQ(sheet, nullptr);
}

TEST_F(LoadGuiArtTest, BindingLeavesSheetlessIdsWithoutASheet) {
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    SelectGuiLayout(640);
    ASSERT_EQ(LoadGuiArt(), 1);
    // A reference into the shared sprite table, so the change below alters the table itself. The
    // saved copy is put back at the end because later tests use the same records.
    GuiSprite& spare = CurrentGuiSprites.tree[77];
    const GuiSprite saved = spare;
    spare.sheetId = 5;
    InitGuiSprites();
    EXPECT_EQ(spare.sheet, nullptr);
    EXPECT_EQ(CurrentGuiSprites.second[3].sheet, GuiSheets[2]);
    EXPECT_EQ(CurrentGuiSprites.second[3].alternateSheet, nullptr);  // no hardware: no shifted copy
    EXPECT_EQ(CurrentGuiSprites.main[0].sheet, GuiSheets[0]);
    spare = saved;
}

// The back buffer's pixels as one vector.
std::vector<uint16_t> BackBuffer(Surface* surface) {
    // A failed lock gives an empty vector. Two of those would compare equal, which is one reason
    // the caller also counts drawn pixels.
    SurfaceView view;
    std::vector<uint16_t> out;
    if (Failed(surface->LockView(&view))) return out;
    for (int32_t y = 0; y < view.height; ++y) out.insert(out.end(), view.Row16(y), view.Row16(y) + view.width);
    surface->Unlock();
    return out;
}

TEST_F(LoadGuiArtTest, HardwareCopiesToEvenColumnsFromTheShiftedSheetAndReportsTheArea) {
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    SelectGuiLayout(640);
    InGameDrawFlagA = 1;  // the hardware condition: the shifted sheet is loaded
    ASSERT_EQ(LoadGuiArt(), 1);
    InitGuiSprites();
    ASSERT_NE(GuiSheets[3], nullptr);
    GameScreenGui screen;
    // The global points at a local object, so it has to be cleared before the test returns.
    TheGameScreenGui = &screen;
    const GuiSprite& frame = CurrentGuiSprites.second[3];  // hot spot (8, 8)

    // Only the copy is switched to the software path; the shifted sheet stays loaded for the
    // second half.
    InGameDrawFlagA = 0;
    BlitSpriteToBackBuffer(109, 50, frame, FullScreenClip, 1, 2);
    const std::vector<uint16_t> software = BackBuffer(info_->backBuffer);
    ASSERT_EQ(screen.restoreCount, 1);
    // The hot spot is taken off the position: 109 - 8 = 101 and 50 - 8 = 42.
    EXPECT_EQ(screen.restoreList[0], (DirtyRect{101, 42, 32, 32}));

    BltFx fx;
    // Wipes the first picture, since its leftover pixels would otherwise make the comparison pass
    // even if the second copy drew nothing.
    info_->backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    InGameDrawFlagA = 1;
    screen.restoreCount = 0;  // the first copy's rectangle would merge with this one
    BlitSpriteToBackBuffer(109, 50, frame, FullScreenClip, 1, 2);
    const std::vector<uint16_t> hardware = BackBuffer(info_->backBuffer);
    ASSERT_EQ(screen.restoreCount, 1);
    // Column 101 is odd, so the copy starts at 100 and takes the shifted sheet, whose picture sits
    // one pixel further right: the pixel meant for 101 still lands on 101. The width stays 32
    // without loss because the last column of a cursor frame is blank.
    EXPECT_EQ(screen.restoreList[0], (DirtyRect{100, 42, 32, 32}));
    EXPECT_EQ(hardware, software);  // the same picture, drawn from x = 100
    size_t drawn = 0;
    // Equal buffers prove little if both are blank, so some pixels must really have been painted.
    for (uint16_t p : hardware) drawn += p != 0;
    EXPECT_GT(drawn, 20u);
    TheGameScreenGui = nullptr;
}

}  // namespace
}  // namespace velmora
