// The grid device by frames on a fixture menu: building, the opening and
// the doors, page changes, closing by Esc and by an outside click, pop-ups
// over the page, the panel's size, the game clock's pause, and sounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "grid_fixture.h"
#include "menu/grid_device_links.h"
#include "gui/surface/surface_fill.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using test::MenuFileWriter;
using test::MenuPrefix;

MenuFileWriter FixtureMenu(int32_t width1 = 300, int32_t height1 = 200) {
    MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 200, 100), test::LabelRecord(MenuPrefix{0, 270, 220, 0}, "ROOT"));
    const int s1 = w.AddScreen(0, 0, width1, height1);
    w.AddElement(s1, test::LabelRecord(MenuPrefix{0, 240, 150, 0}, "OPTIONS"));
    w.AddElement(s1, test::ValueListRecord(MenuPrefix{0, 240, 180, 0}, 0, 5, {"LOW", "MEDIUM", "HIGH"}));
    w.AddElement(s1, test::TextFieldRecord(MenuPrefix{0, 240, 210, 0}, 0, 8, "NAME", "NAME?", 6));
    w.AddElement(s1, test::PageButtonRecord(MenuPrefix{0, 240, 250, 0}, 0, "NEXT", 3));
    w.AddElement(s1, test::PageButtonRecord(MenuPrefix{0, 340, 250, 0}, 1, "DONE", 0));
    w.AddElement(w.AddScreen(0, 0, 100, 100), test::LabelRecord(MenuPrefix{0, 300, 230, 0}, "TWO"));
    const int s3 = w.AddScreen(0, 0, 200, 100);
    w.AddElement(s3, test::LabelRecord(MenuPrefix{0, 270, 220, 0}, "THIRD"));
    w.AddElement(s3, test::PageButtonRecord(MenuPrefix{0, 270, 250, 0}, 1, "BACK", 1));
    return w;
}

MenuElement* Element(int screen, int index) {
    MenuElement* e = MenuScreenAt(screen)->firstElement;
    for (int i = 0; i < index && e; ++i) e = e->next;
    return e;
}

class GridDeviceTest : public ::testing::Test {
protected:
    void Open(test::GridWorld& world, GridDevice& device, int8_t screen = 1) {
        TheGridDevice = &device;
        device.shellScreen = &shell_;
        device.screenIndex = screen;
        device.state = kGridBuild;
        world.Quiet(320, 240);
        device.Frame();
    }
    // Frames without input until the state is left (at most n).
    int RunWhile(test::GridWorld& world, GridDevice& device, uint8_t state, int n = 40) {
        int frames = 0;
        while (device.state == state && frames < n) {
            world.Quiet(320, 240);
            device.Frame();
            ++frames;
        }
        return frames;
    }
    void TearDown() override {
        TheGridDevice = nullptr;
        TheInGameMenu = nullptr;
        GridDeviceShownInGame = 0;
    }
    int32_t shell_ = 2;
};

TEST_F(GridDeviceTest, OpensWithTenGrowingFramesAndTenDoorStepsThenRuns) {
    test::GridWorld world;
    ASSERT_TRUE(world.Ok());
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    GridDevice device;
    EXPECT_EQ(device.artLoaded, 1);
    Open(world, device);
    EXPECT_EQ(device.state, kGridOpening);
    EXPECT_EQ(device.screen, MenuScreenAt(1));
    // Panel: the frame part (6) + 2 x the bar (4) around the screen's area,
    // centred; the screen's area centred in the panel.
    EXPECT_EQ(device.panel, (DisplayRect{163, 133, 477, 347}));
    EXPECT_EQ(device.inner, (DisplayRect{167, 137, 473, 343}));
    EXPECT_EQ(MenuScreenAt(1)->x, 7);
    EXPECT_EQ(RunWhile(world, device, kGridOpening), 10);
    EXPECT_TRUE(world.sound.keys.empty());
    EXPECT_EQ(RunWhile(world, device, kGridDoorsOpening), 10);
    EXPECT_EQ(device.state, kGridRunning);
    EXPECT_EQ(world.sound.keys, std::vector<int>{2});  // the door sound, once
    EXPECT_EQ(device.doorStep, 10);
    EXPECT_TRUE(test::GuiFatalTexts().empty());
}

TEST_F(GridDeviceTest, InAGameTheOpeningIsSkippedButTheDoorsSlideAndTheClockPauses) {
    test::GridWorld world(kGuiPhaseInGame);
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    InGameMenuPanel menu;
    menu.open = 1;
    TheInGameMenu = &menu;
    {
        GridDevice device;
        Open(world, device);
        EXPECT_EQ(TheGameClock.freezeCount, 1u);
        EXPECT_TRUE(GridDeviceIsOpenInGame());
        EXPECT_EQ(RunWhile(world, device, kGridOpening), 1);
        EXPECT_EQ(RunWhile(world, device, kGridDoorsOpening), 10);
        EXPECT_EQ(world.sound.keys, std::vector<int>{160});
        // An outside click does not close it in a game.
        world.Input(5, 5, true);
        device.Frame();
        EXPECT_EQ(device.state, kGridRunning);
        // Esc closes at once; the finish ends the pause and the panel.
        world.Input(320, 240, false, false, {27});
        device.Frame();
        EXPECT_EQ(device.state, kGridClosed);
        EXPECT_EQ(device.pendingResult, kGridResultClose);
        RunWhile(world, device, kGridClosed);
        EXPECT_EQ(device.state, kGridFinish);
        device.Frame();
        EXPECT_EQ(TheGameClock.freezeCount, 0u);
        EXPECT_EQ(menu.open, 0);
        EXPECT_FALSE(GridDeviceIsOpenInGame());
    }
}

TEST_F(GridDeviceTest, ThePauseStaysBalancedWhateverOrderTheDeviceRunsIn) {
    test::GridWorld world(kGuiPhaseInGame);
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    // Another holder's pause is not ended by a device that never began one.
    TheGameClock.Freeze();
    {
        GridDevice device;
        TheGridDevice = &device;
        device.Frame();  // state 0 first
        EXPECT_EQ(TheGameClock.freezeCount, 1u);
    }
    TheGameClock.Unfreeze();
    // A device deleted while open gives its pause back; a network game
    // does not pause.
    {
        GridDevice device;
        Open(world, device);
        RunWhile(world, device, kGridOpening);
        EXPECT_EQ(TheGameClock.freezeCount, 1u);
    }
    EXPECT_EQ(TheGameClock.freezeCount, 0u);
    NetworkGameFlag = 1;
    {
        GridDevice device;
        Open(world, device);
        EXPECT_EQ(TheGameClock.freezeCount, 0u);
    }
    NetworkGameFlag = 0;
}

TEST_F(GridDeviceTest, APageButtonWithValueZeroClosesTheDoorsAndReopensOnItsTarget) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    GridDevice device;
    Open(world, device);
    RunWhile(world, device, kGridOpening);
    RunWhile(world, device, kGridDoorsOpening);
    world.sound.keys.clear();
    MenuElement* next = Element(1, 3);
    world.Input(next->drawnX + 1, next->drawnY + 1, true);
    device.Frame();
    EXPECT_EQ(device.state, kGridDoorsClosing);
    EXPECT_EQ(device.pendingResult, 0);
    EXPECT_EQ(device.screenIndex, 3);
    EXPECT_EQ(RunWhile(world, device, kGridDoorsClosing), 10);
    EXPECT_EQ(device.state, kGridDoorsOpening);
    EXPECT_EQ(device.screen, MenuScreenAt(3));
    RunWhile(world, device, kGridDoorsOpening);
    EXPECT_EQ(device.state, kGridRunning);
    EXPECT_EQ(world.sound.keys, (std::vector<int>{0, 2, 2}));  // click, doors shut, doors open
    // A page button with a positive value closes the device.
    MenuElement* back = Element(3, 1);
    world.Input(back->drawnX + 1, back->drawnY + 1, true);
    device.Frame();
    EXPECT_EQ(device.pendingResult, 1);
    RunWhile(world, device, kGridDoorsClosing);
    EXPECT_EQ(device.state, kGridClosed);
    device.Frame();
    device.Frame();
    EXPECT_EQ(shell_, 0);  // back to the main menu
}

TEST_F(GridDeviceTest, InTheFrontEndAnOutsideClickClosesAndEscClosesAtOnce) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    GridDevice device;
    Open(world, device);
    RunWhile(world, device, kGridOpening);
    RunWhile(world, device, kGridDoorsOpening);
    world.Input(5, 5, true);
    device.Frame();
    EXPECT_EQ(device.state, kGridDoorsClosing);
    EXPECT_EQ(device.pendingResult, kGridResultClose);
    RunWhile(world, device, kGridDoorsClosing);
    EXPECT_EQ(device.state, kGridClosed);

    Open(world, device);
    RunWhile(world, device, kGridOpening);
    RunWhile(world, device, kGridDoorsOpening);
    world.Input(320, 240, false, false, {27});
    device.Frame();
    EXPECT_EQ(device.state, kGridClosed);
}

TEST_F(GridDeviceTest, APopUpBlocksTheElementsUnderItAndEscapeGoesToIt) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    GridDevice device;
    Open(world, device);
    RunWhile(world, device, kGridOpening);
    RunWhile(world, device, kGridDoorsOpening);
    MenuElement* list = Element(1, 1);
    world.Input(list->drawnX + 1, list->drawnY + 1, true);
    device.Frame();
    ASSERT_TRUE(device.ItemOpen());
    // The pop-up lies below the list, inside the inner rectangle.
    const DisplayRect r = device.items->rect;
    EXPECT_EQ(r.top, list->drawnY + list->drawnHeight);
    EXPECT_GE(r.left, device.inner.left);
    EXPECT_LE(r.right, device.inner.right);
    // A click on the page button beside it does nothing to the page.
    MenuElement* done = Element(1, 4);
    world.Input(done->drawnX + 1, done->drawnY + 1, true);
    device.Frame();
    EXPECT_EQ(device.state, kGridRunning);
    EXPECT_NE(device.highlighted, done);
    EXPECT_NE(device.hovered, done);
    EXPECT_TRUE(device.ItemOpen());
    // Esc closes the pop-up, not the device.
    world.Input(320, 240, false, false, {27});
    device.Frame();
    EXPECT_FALSE(device.ItemOpen());
    EXPECT_EQ(device.state, kGridRunning);
}

TEST_F(GridDeviceTest, APanelLargerThanTheScreenIsClamped) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(FixtureMenu(700, 600)));
    GridDevice device;
    Open(world, device);
    EXPECT_EQ(device.panel, (DisplayRect{0, 0, 640, 480}));
    EXPECT_EQ(device.panelWidth, 640);
    EXPECT_EQ(device.panelHeight, 480);
}

TEST_F(GridDeviceTest, ClearingFailuresInSoftwareBlitModeAreFatal) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    GridDevice device;
    Open(world, device);
    GuiSoftwareBlit = 1;
    // A panel with no room: the right and bottom edges lie left of and
    // above the surface.
    device.panelOwn = DisplayRect{0, 0, -5, -5};
    device.Clear();
    GuiSoftwareBlit = 0;
    EXPECT_EQ(test::GuiFatalTexts(), (std::vector<std::string>{"Cannot clear Grid Surface right edge to black",
                                                              "Cannot clear Grid Surface bottom edge to black"}));
}

// Over two flip pages the build shows the visible page once, black, and
// leaves it black; the file dialog's return puts the composed panel on the
// back page at once, not a frame later.
int g_presents = 0;
bool g_blackWhenShown = false;

bool AllBlack(Surface* surface) {
    const std::vector<uint16_t> pixels = test::SurfacePixels16(surface);
    return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [](uint16_t p) { return p == 0; });
}

TEST_F(GridDeviceTest, OverTwoFlipPagesTheBuildShowsTheVisiblePageBlack) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    FlipPageCount = 2;
    g_presents = 0;
    g_blackWhenShown = false;
    TheGridDeviceLinks.presentWholeScreen = [] {
        ++g_presents;
        g_blackWhenShown = AllBlack(GuiPrimarySurface);
    };
    ASSERT_TRUE(SurfaceFill(GuiPrimarySurface, nullptr, 0x1234));
    GridDevice device;
    Open(world, device);
    TheGridDeviceLinks = DefaultGridDeviceLinks();
    FlipPageCount = 1;
    EXPECT_EQ(g_presents, 1);
    EXPECT_TRUE(g_blackWhenShown);
    EXPECT_TRUE(AllBlack(GuiPrimarySurface));
    // One flip page: nothing to show.
    TheGridDeviceLinks.presentWholeScreen = [] { ++g_presents; };
    GridDevice single;
    Open(world, single);
    TheGridDeviceLinks = DefaultGridDeviceLinks();
    EXPECT_EQ(g_presents, 1);
}

// In a game the panel opens over the game: over two flip pages the build
// copies the picture on show onto the back page and leaves the page on
// show as it is, nothing presented; the panel then goes over that picture
// on the back page, which keeps the game round it.
bool AllOf(Surface* surface, uint16_t colour) {
    const std::vector<uint16_t> pixels = test::SurfacePixels16(surface);
    return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [&](uint16_t p) { return p == colour; });
}

TEST_F(GridDeviceTest, InAGameOverTwoFlipPagesTheBuildKeepsThePictureOnShowOnBothPages) {
    test::GridWorld world(kGuiPhaseInGame);
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    InGameMenuPanel menu;
    menu.open = 1;
    TheInGameMenu = &menu;
    FlipPageCount = 2;
    g_presents = 0;
    TheGridDeviceLinks.presentWholeScreen = [] { ++g_presents; };
    // The game's picture on show; the back page holds an older frame.
    constexpr uint16_t kGame = 0x1234, kOlder = 0x4321;
    ASSERT_TRUE(SurfaceFill(GuiPrimarySurface, nullptr, kGame));
    ASSERT_TRUE(SurfaceFill(world.Back(), nullptr, kOlder));
    {
        GridDevice device;
        Open(world, device);
        EXPECT_EQ(g_presents, 0);
        EXPECT_TRUE(AllOf(GuiPrimarySurface, kGame)) << "the page on show is left as it is";
        EXPECT_TRUE(AllOf(world.Back(), kGame)) << "the back page takes the picture on show";
        RunWhile(world, device, kGridOpening);
        RunWhile(world, device, kGridDoorsOpening);
        ASSERT_EQ(device.state, kGridRunning);
        // Round the panel the back page still shows the game.
        const DisplayRect p = device.panel;
        const std::vector<uint16_t> pixels = test::SurfacePixels16(world.Back());
        int outside = 0, game = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                if (x >= p.left && x < p.right && y >= p.top && y < p.bottom) continue;
                ++outside;
                game += pixels[size_t(y) * 640 + size_t(x)] == kGame ? 1 : 0;
            }
        EXPECT_GT(outside, 0);
        EXPECT_EQ(game, outside);
        EXPECT_NE(test::HashSurface(world.Back(), p.left, p.top, p.right, p.bottom),
                  test::HashSurface(GuiPrimarySurface, p.left, p.top, p.right, p.bottom))
            << "the panel is drawn over the picture";
    }
    TheGridDeviceLinks = DefaultGridDeviceLinks();
    FlipPageCount = 1;
}

TEST_F(GridDeviceTest, DrawingThePanelPutsItOnTheBackPageAtOnce) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(FixtureMenu()));
    GridDevice device;
    Open(world, device);
    RunWhile(world, device, kGridOpening);
    RunWhile(world, device, kGridDoorsOpening);
    ASSERT_EQ(device.state, kGridRunning);
    const DisplayRect p = device.panel;
    const uint64_t shown = test::HashSurface(world.Back(), p.left, p.top, p.right, p.bottom);
    // A full-screen dialog drew over it.
    ASSERT_TRUE(SurfaceFill(world.Back(), nullptr, 0x1234));
    ASSERT_NE(test::HashSurface(world.Back(), p.left, p.top, p.right, p.bottom), shown);
    FlipPageCount = 2;
    device.DrawPanel();
    FlipPageCount = 1;
    EXPECT_EQ(test::HashSurface(world.Back(), p.left, p.top, p.right, p.bottom), shown);
    EXPECT_EQ(device.pageCopies, 0);
}

}  // namespace
}  // namespace velmora
