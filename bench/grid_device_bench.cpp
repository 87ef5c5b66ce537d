// The grid device's costs on one core: a running frame of the in-game menu
// at 1024 x 768 x 16 (the panel copied to the back buffer every frame), and
// redrawing a page of 40 elements onto the panel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "menu/element_text.h"
#include "menu/grid_device.h"
#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "gui/gui_objects.h"
#include "gui/gui_screens.h"
#include "gui/surface/gui_app_link.h"
#include "platform/base/clock.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "support/font_test_blocks.h"
#include "support/grid_art_fixture.h"
#include "support/gui_test_display.h"
#include "support/menu_file_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::MenuPrefix;

// Screen 0 is the root; screen 1 holds 40 elements in four columns: labels,
// value lists, text fields and page buttons, as an options page does.
test::MenuFileWriter FortyElementMenu() {
    test::MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 200, 100), test::LabelRecord(MenuPrefix{0, 270, 220, 0}, "ROOT"));
    const int page = w.AddScreen(0, 0, 600, 420);
    for (int i = 0; i < 10; ++i) {
        const int16_t y = int16_t(60 + 36 * i);
        w.AddElement(page, test::LabelRecord(MenuPrefix{0, 40, y, 0}, "SETTING"));
        w.AddElement(page, test::ValueListRecord(MenuPrefix{0, 180, y, 0}, 0, 5, {"LOW", "MEDIUM", "HIGH"}));
        w.AddElement(page, test::TextFieldRecord(MenuPrefix{0, 330, y, 0}, 0, 8, "NAME", "NAME?", 6));
        w.AddElement(page, test::PageButtonRecord(MenuPrefix{0, 480, y, 0}, 0, "NEXT", 0));
    }
    return w;
}

// The display, fonts, grid art and a parsed menu, with the device built and
// run into its running state; input is a still pointer in the middle.
class GridBench {
public:
    GridBench(uint8_t phase, int32_t width, int32_t height)
        : clock_(1000), display_(width, height, 16), phase_(phase), width_(width), height_(height) {
        SetClock(&clock_);
        LinkGuiToApp(&phase_, nullptr);
        dir_.Write("rdata/GridHi16.blk", test::GridArtBlock());
        fonts_ = std::make_unique<test::FixtureFonts>(dir_);
        ArtBlockSlots[3].Open("rdata\\GridHi16.blk");
        FlushMouseInput();
        TheGameClock.Reset();
        NetworkGameFlag = 0;
        MenuInputFlag = 1;
        bytes_ = FortyElementMenu().Bytes();
        std::string fault;
        parsed_ = BuildMenuScreens(bytes_.data(), bytes_.size(), &fault);
        if (phase == kGuiPhaseInGame) {
            menu_.open = 1;
            TheInGameMenu = &menu_;
        }
        TheGridDevice = &device_;
        device_.shellScreen = &shell_;
        device_.screenIndex = 1;
        device_.state = kGridBuild;
        for (int i = 0; i < 60 && device_.state != kGridRunning; ++i) Frame();
    }
    ~GridBench() {
        TheGridDevice = nullptr;
        TheInGameMenu = nullptr;
        GridDeviceShownInGame = 0;
        FreeMenuScreens();
        ArtBlockSlots[3].Release();
        fonts_.reset();
        LinkGuiToApp(nullptr, nullptr);
        SetClock(nullptr);
    }
    bool Ok() const { return display_.Ok() && parsed_ && device_.state == kGridRunning; }
    void Frame() {
        SnapshotKeyboard(keys_);
        ProcessMouseMessage(kWmMouseMove, width_ / 2, height_ / 2);
        SnapshotMouse(mouse_);
        device_.Frame();
    }
    GridDevice& Device() { return device_; }

private:
    ManualClock clock_;
    test::GuiTestDisplay display_;
    uint8_t phase_;
    int32_t width_, height_;
    test::TempDir dir_;
    std::unique_ptr<test::FixtureFonts> fonts_;
    std::vector<uint8_t> bytes_;
    bool parsed_ = false;
    InGameMenuPanel menu_;
    GridDevice device_;
    int32_t shell_ = 2;
    KeyboardReader keys_;
    MouseReader mouse_;
};

void BM_GridDeviceRunningFrameInGame1024(benchmark::State& state) {
    GridBench bench(kGuiPhaseInGame, 1024, 768);
    if (!bench.Ok()) {
        state.SkipWithError("the grid device did not reach its running state");
        return;
    }
    for (auto _ : state) bench.Frame();
}
BENCHMARK(BM_GridDeviceRunningFrameInGame1024)->Unit(benchmark::kMicrosecond);

void BM_GridDeviceRedrawFortyElementPage(benchmark::State& state) {
    GridBench bench(kGuiPhaseFrontEndRunning, 640, 480);
    if (!bench.Ok()) {
        state.SkipWithError("the grid device did not reach its running state");
        return;
    }
    for (auto _ : state) bench.Device().RedrawPage();
}
BENCHMARK(BM_GridDeviceRedrawFortyElementPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
