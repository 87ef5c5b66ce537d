// What the menu engine's tests share: a headless 640 x 480 x 16 display,
// the fixture fonts and the grid art in a temporary data folder, a parsed
// menu file, scripted mouse and keys, and a sound sink that records keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "menu/element_text.h"
#include "menu/grid_device.h"
#include "menu/grid_item.h"
#include "menu/menu_element_types.h"
#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "gui/gui_objects.h"
#include "gui/gui_screens.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "platform/base/clock.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "support/font_test_blocks.h"
#include "support/grid_art_fixture.h"
#include "support/gui_test_display.h"
#include "support/menu_file_writer.h"
#include "support/temp_dir.h"

namespace velmora::test {

class RecordingSound : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

inline uint16_t To565(uint16_t c555) { return uint16_t(((c555 & 0x7FE0) << 1) | (c555 & 0x1F)); }

// One display, fonts, grid art and sound sink for a test; the phase byte
// says front end (5) or game (8).
class GridWorld {
public:
    explicit GridWorld(uint8_t phase = kGuiPhaseFrontEndRunning, int32_t width = 640, int32_t height = 480)
        : clock_(1000), display_(width, height, 16), phase_(phase) {
        SetClock(&clock_);
        LinkGuiToApp(&phase_, nullptr);
        dir_.Write("rdata/GridHi16.blk", GridArtBlock());
        fonts_ = std::make_unique<FixtureFonts>(dir_);
        ArtBlockSlots[3].Open("rdata\\GridHi16.blk");
        SetGameSoundSink(&sound);
        FlushMouseInput();
        TheGameClock.Reset();
        NetworkGameFlag = 0;
        MenuInputFlag = 1;
    }
    ~GridWorld() {
        FreeMenuScreens();
        SetGameSoundSink(nullptr);
        ArtBlockSlots[3].Release();
        fonts_.reset();
        LinkGuiToApp(nullptr, nullptr);
        SetClock(nullptr);
    }
    GridWorld(const GridWorld&) = delete;
    GridWorld& operator=(const GridWorld&) = delete;

    bool Ok() const { return display_.Ok(); }
    Surface* Back() const { return display_.Back(); }
    Surface* Make(int32_t w, int32_t h) { return display_.Make(w, h); }
    const TempDir& Dir() const { return dir_; }
    void SetPhase(uint8_t phase) { phase_ = phase; }

    // Parses the file the writer makes (the test fails on a refusal).
    bool Parse(const MenuFileWriter& writer) {
        bytes_ = writer.Bytes();
        std::string fault;
        const bool ok = BuildMenuScreens(bytes_.data(), bytes_.size(), &fault);
        EXPECT_TRUE(ok) << fault;
        return ok;
    }

    // Input of one frame: the pointer at (x, y), optionally a left click
    // (down and up), a held left button, keys pressed this frame.
    void Input(int32_t x, int32_t y, bool click = false, bool hold = false, std::initializer_list<uint32_t> keys = {}) {
        // Keys: the tables roll first, then this frame's keys arrive.
        SnapshotKeyboard(keys_);
        for (uint32_t k : keys) KeyboardHookProc(0, k, 0);
        for (uint32_t k : keys) KeyboardHookProc(0, k, 0x80000000u);
        ProcessMouseMessage(kWmMouseMove, x, y);
        if (click || hold) ProcessMouseMessage(kWmLeftButtonDown, x, y);
        if (click) ProcessMouseMessage(kWmLeftButtonUp, x, y);
        SnapshotMouse(mouse_);
        if (hold) ProcessMouseMessage(kWmLeftButtonUp, x, y);
    }
    // The left button goes down this frame and stays down; Still runs a
    // frame without new input; Lift lets it go.
    void Press(int32_t x, int32_t y) {
        ProcessMouseMessage(kWmMouseMove, x, y);
        ProcessMouseMessage(kWmLeftButtonDown, x, y);
        Snapshot();
    }
    void Still(int32_t x, int32_t y) {
        ProcessMouseMessage(kWmMouseMove, x, y);
        Snapshot();
    }
    void Lift(int32_t x, int32_t y) {
        ProcessMouseMessage(kWmLeftButtonUp, x, y);
        Snapshot();
    }
    void Snapshot() {
        SnapshotKeyboard(keys_);
        SnapshotMouse(mouse_);
    }
    // A frame with no new input (the last snapshot's events are gone).
    void Quiet(int32_t x, int32_t y) { Input(x, y); }

    RecordingSound sound;

private:
    ManualClock clock_;
    GuiTestDisplay display_;
    uint8_t phase_;
    TempDir dir_;
    std::unique_ptr<FixtureFonts> fonts_;
    std::vector<uint8_t> bytes_;
    KeyboardReader keys_;
    MouseReader mouse_;
};

}  // namespace velmora::test
