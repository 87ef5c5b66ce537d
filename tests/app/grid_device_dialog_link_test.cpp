// The options pages behind the file dialog, through the program's own
// services: after a save the page runs on with its panel back on the
// screen at once; after a load the device closes.
#include <gtest/gtest.h>

#include "../menu/grid_fixture.h"
#include "app/front_end_links.h"
#include "frontend/file_dialog/file_dialog_services.h"
#include "menu/grid_device_links.h"
#include "gui/surface/surface_fill.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

class GridDeviceDialogLinkTest : public ::testing::Test {
protected:
    void TearDown() override {
        TheGridDevice = nullptr;
        TheFileDialogServices() = FileDialogServices{};
        TheGridDeviceLinks = DefaultGridDeviceLinks();
        FlipPageCount = 1;
    }
};

TEST_F(GridDeviceDialogLinkTest, AfterASaveThePanelIsBackOnTheScreenAtOnceAfterALoadTheDeviceCloses) {
    test::GridWorld world;
    ASSERT_TRUE(world.Ok());
    test::MenuFileWriter menu;
    menu.AddElement(menu.AddScreen(0, 0, 200, 100), test::LabelRecord(test::MenuPrefix{0, 270, 220, 0}, "ROOT"));
    menu.AddElement(menu.AddScreen(0, 0, 300, 200), test::LabelRecord(test::MenuPrefix{0, 240, 150, 0}, "OPTIONS"));
    ASSERT_TRUE(world.Parse(menu));
    InstallFrontEndServices();
    GridDevice device;
    TheGridDevice = &device;
    device.screenIndex = 1;
    device.state = kGridBuild;
    for (int frame = 0; frame < 40 && device.state != kGridRunning; ++frame) {
        world.Quiet(320, 240);
        device.Frame();
    }
    ASSERT_EQ(device.state, kGridRunning);
    const DisplayRect p = device.panel;
    const uint64_t shown = test::HashSurface(world.Back(), p.left, p.top, p.right, p.bottom);
    // The dialog, drawn full screen, covered it; the device waited for it.
    ASSERT_TRUE(SurfaceFill(world.Back(), nullptr, 0x1234));
    device.state = kGridFileDialog;
    FlipPageCount = 2;
    ASSERT_NE(TheFileDialogServices().afterOptionsDialog, nullptr);
    TheFileDialogServices().afterOptionsDialog(true);
    EXPECT_EQ(device.state, kGridRunning);
    EXPECT_EQ(test::HashSurface(world.Back(), p.left, p.top, p.right, p.bottom), shown);
    device.state = kGridFileDialog;
    TheFileDialogServices().afterOptionsDialog(false);
    EXPECT_EQ(device.state, kGridClosed);
}

}  // namespace
}  // namespace velmora
