// End to end at 640 x 480 x 16: fonts, grid art and a written "menu.bin"
// in a temporary data folder, read through the file layer and parsed; the
// options handlers' place taken by handlers bound by id and by name; the
// grid device opened on screen 1 by frames with scripted input; a pop-up
// changes a value list; a page button changes the page; Esc closes. The
// back buffer after opening and with the pop-up is compared with pictures
// worked out from the art and the glyph rows (PNG when they differ, or
// when VELMORA_SAVE_PICTURES is set).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu_record_reader.h"
#include "grid_fixture.h"
#include "support/expected_picture.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using test::MenuFileWriter;
using test::MenuPrefix;
using test::To565;

using Picture = test::ExpectedPicture;

void Compare(Surface* back, const Picture& want, const std::string& name) {
    const std::vector<uint16_t> got = test::SurfacePixels16(back);
    ASSERT_EQ(got.size(), want.pixels.size());
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want.pixels[i] && differ++ == 0) first = i;
    if (differ || test::SavePicturesAsked()) {
        const std::string png = test::SaveSurfacePicture(back, name);
        if (differ)
            ADD_FAILURE() << name << ": " << differ << " pixels differ, first at (" << first % 640 << ", "
                          << first / 640 << "): got " << got[first] << ", want " << want.pixels[first]
                          << "; picture in " << png;
    }
}

struct HandledText {
    std::string text;
    int reason;
};
std::vector<HandledText>& Handled() {
    static std::vector<HandledText> seen;
    return seen;
}
void RecordHandled(MenuElement* e, int reason) { Handled().push_back({e->text ? e->text : "", reason}); }

MenuFileWriter OptionsMenu() {
    MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 200, 100), test::LabelRecord(MenuPrefix{0, 270, 220, 0}, "ROOT"));
    const int s1 = w.AddScreen(0, 0, 300, 200);
    w.AddElement(s1, test::LabelRecord(MenuPrefix{0, 240, 150, 0}, "OPTIONS"));
    w.AddElement(s1, test::ValueListRecord(MenuPrefix{0, 240, 180, 0}, 0, 5, {"LOW", "MEDIUM", "HIGH"}));
    w.AddElement(s1, test::PageButtonRecord(MenuPrefix{0, 240, 250, 0}, 0, "NEXT", 2));
    w.AddElement(s1, test::PageButtonRecord(MenuPrefix{0, 340, 250, 0}, 1, "DONE", 0));
    const int s2 = w.AddScreen(0, 0, 200, 100);
    w.AddElement(s2, test::LabelRecord(MenuPrefix{0, 280, 230, 0}, "PAGE TWO"));
    w.AddElement(s2, test::PageButtonRecord(MenuPrefix{0, 280, 260, 0}, 1, "BACK", 1));
    return w;
}

// The opened panel: fill, frame bars and parts, and the page's texts.
Picture OpenedPicture(const DisplayRect& panel) {
    Picture p;
    const uint16_t fill = To565(kGridFillRgb);
    p.Fill(panel, fill);
    const int32_t l = panel.left, t = panel.top, r = panel.right, b = panel.bottom;
    const uint16_t bar = To565(test::GridArtPieceAt(1).colour), side = To565(test::GridArtPieceAt(3).colour);
    p.Fill(DisplayRect{l, t, r, t + 4}, bar);
    p.Fill(DisplayRect{l, b - 4, r, b}, bar);
    p.Fill(DisplayRect{l, t, l + 4, b}, side);
    p.Fill(DisplayRect{r - 4, t, r, b}, side);
    const int32_t midY = t + (b - t - 6) / 2, midX = l + (r - l - 6) / 2;
    auto part = [&](int label, int32_t x, int32_t y) {
        p.Fill(DisplayRect{x, y, x + 6, y + 6}, To565(test::GridArtPieceAt(label).colour));
    };
    part(7, l, t), part(7, r - 6, t), part(9, l, b - 6), part(9, r - 6, b - 6);
    part(11, l, midY), part(11, r - 6, midY), part(13, midX, t), part(13, midX, b - 6);
    return p;
}

TEST(MenuEngineEndToEndTest, AWrittenMenuOpensInTheGridDeviceAndItsPagesAndListsWork) {
    test::GridWorld world;
    ASSERT_TRUE(world.Ok());
    world.Dir().Write("rdata/menu.bin", OptionsMenu().Bytes());
    std::unique_ptr<MenuFileImage> image = LoadMenuFile();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ParseMenuFile(*image), 1);
    image.reset();
    ASSERT_EQ(MenuScreenCount(), 3);

    Handled().clear();
    EXPECT_EQ(FirstMenuScreen->SetHandlerById(5, RecordHandled), 1);
    EXPECT_EQ(FirstMenuScreen->SetHandlerByName("OPTIONS", RecordHandled), 1);
    MenuElement* list = MenuScreenAt(1)->firstElement->next;
    // The list's record read again (as a reload would) runs its handler
    // with reason 2 before the record.
    {
        const test::MenuRecord record = test::ValueListRecord(MenuPrefix{0, 240, 180, 0}, 0, 5, {"LOW", "MEDIUM", "HIGH"});
        MenuRecordReader reader(record.data(), record.size());
        MenuLoadContext context;
        context.screenCount = 3;
        auto* values = static_cast<MenuValueList*>(list);
        values->entries.clear();
        values->Load(reader, context);
        EXPECT_FALSE(reader.Failed());
    }

    int32_t shell = 2;
    GridDevice device;
    TheGridDevice = &device;
    device.shellScreen = &shell;
    device.screenIndex = 1;
    device.state = kGridBuild;
    int frames = 0;
    while (device.state != kGridRunning && frames++ < 40) {
        world.Quiet(320, 240);
        device.Frame();
    }
    ASSERT_EQ(device.state, kGridRunning);
    EXPECT_EQ(frames, 1 + 10 + 10);
    EXPECT_EQ(world.sound.keys, std::vector<int>{2});
    world.Quiet(600, 470);
    device.Frame();

    const DisplayRect panel{163, 133, 477, 347};
    ASSERT_EQ(device.panel, panel);
    Picture opened = OpenedPicture(panel);
    opened.Text("OPTIONS", 240, 150, 0, 12);
    opened.Text("LOW", 240, 180, 0, 12);
    opened.Text("NEXT", 240, 250, 0, 12);
    opened.Text("DONE", 340, 250, 0, 12);
    Compare(world.Back(), opened, "menu_engine_e2e_opened");

    // Pointed at, the list highlights; clicked, its pop-up opens below it.
    world.Input(list->drawnX + 1, list->drawnY + 1, true);
    device.Frame();
    ASSERT_TRUE(device.ItemOpen());
    world.Quiet(600, 470);
    device.Frame();
    FontManager& fonts = *TheFontManager;
    const int extra5 = fonts.Slot(5)->extraSpacing, extra6 = fonts.Slot(6)->extraSpacing;
    fonts.SelectFont(5);
    const int lh = fonts.LineHeight();
    const int row = test::GridArtPieceAt(23).height + 6;
    Picture withPopup = opened;
    const int32_t pw = Picture().Width("MEDIUM", extra5) + 24, ph = row * 2 + 3 * lh;
    const DisplayRect popup{240, 187, 240 + pw, 187 + ph};
    EXPECT_EQ(device.items->rect, popup);
    withPopup.Fill(popup, 0);
    withPopup.Fill(DisplayRect{popup.left + 2, popup.top + 2, popup.right - 2, popup.bottom - 2}, To565(kGridFillRgb));
    withPopup.Text("LOW", popup.left + 12, popup.top + row, extra6, 12);  // the selection, in the hover font
    withPopup.Text("MEDIUM", popup.left + 12, popup.top + row + lh, extra5, 12);
    withPopup.Text("HIGH", popup.left + 12, popup.top + row + 2 * lh, extra5, 12);
    Compare(world.Back(), withPopup, "menu_engine_e2e_popup");

    // A click on "HIGH" takes it.
    world.Input(popup.left + 14, popup.top + row + 2 * lh + 1, true);
    device.Frame();
    EXPECT_FALSE(device.ItemOpen());
    EXPECT_EQ(list->selection, 2);
    EXPECT_STREQ(list->text, "HIGH");

    // "NEXT" changes the page: the doors shut and open on screen 2.
    MenuElement* next = list->next;
    world.Input(next->drawnX + 1, next->drawnY + 1, true);
    device.Frame();
    frames = 0;
    while (device.state != kGridRunning && frames++ < 40) {
        world.Quiet(600, 470);
        device.Frame();
    }
    EXPECT_EQ(device.screen, MenuScreenAt(2));
    EXPECT_EQ(frames, 20);

    // Esc closes; the device finishes back to the main menu.
    world.Input(600, 470, false, false, {27});
    device.Frame();
    EXPECT_EQ(device.state, kGridClosed);
    device.Frame();
    device.Frame();
    EXPECT_EQ(shell, 0);

    FirstMenuScreen->ReleaseAll();
    std::vector<int> listReasons, labelReasons;
    for (const HandledText& s : Handled()) (s.text == "OPTIONS" ? labelReasons : listReasons).push_back(s.reason);
    // Bound, reloaded, drawn at the build, highlighted, clicked, drawn
    // again when the pop-up opened and when it closed, released.
    EXPECT_EQ(listReasons, (std::vector<int>{5, 2, 1, 4, 3, 1, 1, 6}));
    EXPECT_EQ(labelReasons, (std::vector<int>{5, 1, 1, 1, 6}));
    TheGridDevice = nullptr;
}

}  // namespace
}  // namespace velmora
