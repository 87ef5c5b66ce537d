// The file list box: frame pieces at the corners and edges (mirrored),
// the fill, the scroll arrows, the visible names and the folder above.
#include "gui/menu/file_list_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/menu/list_frame_pieces.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_fill.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

constexpr uint16_t kCorner = 0x1111, kEdgeH = 0x2222, kEdgeV = 0x3333, kArrow = 0x4444, kFill = 0x0841;
constexpr uint16_t kInk = 0xFFDF;

uint32_t At(Surface* s, int32_t x, int32_t y) {
    SurfaceView v;
    if (Failed(s->LockView(&v))) return 0xDEAD;
    const uint32_t p = test::SurfacePixel(v, x, y);
    s->Unlock();
    return p;
}

bool RowHasInk(Surface* s, int32_t y, int32_t left, int32_t right) {
    for (int32_t x = left; x < right; ++x)
        if (At(s, x, y) == kInk) return true;
    return false;
}

TEST(FileListViewTest, FrameFillArrowsNamesAndFolder) {
    test::TempDir dir;
    uint8_t phase = kGuiPhaseFrontEndRunning;
    LinkGuiToApp(&phase, nullptr);
    {
        test::GuiTestDisplay display(640, 480, 16);
        ASSERT_TRUE(display.Ok());
        test::FixtureFonts fonts(dir);
        Surface* target = display.Make(640, 480);
        SurfaceFill(target, nullptr, 0);
        ListFramePieces& pieces = TheListFramePieces();
        auto piece = [&](int32_t w, int32_t h, uint16_t colour) {
            Surface* s = display.Make(w, h);
            SurfaceFill(s, nullptr, colour);
            return s;
        };
        pieces.corner = piece(4, 4, kCorner);
        pieces.horizontalEdge = piece(1, 2, kEdgeH);
        pieces.verticalEdge = piece(2, 1, kEdgeV);
        pieces.arrow = piece(8, 4, KeyPixel);  // keyed but for its top row
        const DisplayRect arrowTop{0, 0, 8, 1};
        SurfaceFill(pieces.arrow, &arrowTop, kArrow);  // only its top row: the mirror shows
        pieces.fillColour = kFill;

        MenuListEntry* head = nullptr;
        MenuListEntry* last = nullptr;
        for (int i = 0; i < 15; ++i) {
            auto* e = new MenuListEntry;
            e->name[0] = char('A' + i);
            e->previous = last;
            (last ? last->next : head) = e;
            last = e;
        }
        FileListView view;
        view.head = head;
        view.top = 1;
        view.selected = MenuListAt(head, 2);
        view.box = DisplayRect{100, 100, 300, 200};
        view.folder = "FORTS";
        EXPECT_EQ(FileListVisibleLines(view), 9);  // (100 - 12) / 8 less the two arrow rows
        DrawFileList(view, target);
        DrawFileListFolder(view, target);

        EXPECT_EQ(At(target, 100, 100), kCorner);
        EXPECT_EQ(At(target, 299, 199), kCorner);
        EXPECT_EQ(At(target, 150, 100), kEdgeH);
        EXPECT_EQ(At(target, 150, 199), kEdgeH);
        EXPECT_EQ(At(target, 100, 150), kEdgeV);
        EXPECT_EQ(At(target, 299, 150), kEdgeV);
        EXPECT_EQ(At(target, 250, 150), kFill);
        // Up arrow (top row lit) on the first line, down arrow (mirrored:
        // bottom row lit) on the last.
        EXPECT_EQ(At(target, 200, 106), kArrow);
        EXPECT_EQ(At(target, 200, 109), kFill);
        EXPECT_EQ(At(target, 200, 186), kFill);
        EXPECT_EQ(At(target, 200, 189), kArrow);
        // Entries B.. from the second line, one a line.
        EXPECT_TRUE(RowHasInk(target, 114, 108, 113)) << "B";
        EXPECT_TRUE(RowHasInk(target, 122, 108, 113)) << "C, selected";
        EXPECT_FALSE(RowHasInk(target, 106, 100, 150)) << "no name on the arrow row";
        EXPECT_TRUE(RowHasInk(target, 92, 100, 130)) << "the folder one line above";
        FreeMenuList(head);
        pieces = ListFramePieces();
    }
    LinkGuiToApp(nullptr, nullptr);
}

}  // namespace
}  // namespace velmora
