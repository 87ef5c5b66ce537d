// The unit library screen with scripted mouse and keys: the opening, the
// tabs, scrolling by keys and by a held arrow (250 ms before it repeats),
// selecting, leaving with the choice kept, and reopening from the main
// menu after a career visit.
#include "frontend/library/unit_library.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontend/front_end_state.h"
#include "game/unit_data.h"
#include "gui/art/art_file_cache.h"
#include "host/input/host_keyboard.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "support/library_art_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::LibraryTabRect;

class UnitLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostResetAsyncKeys();
        dir_.Write("rdata/Library.blk", test::LibraryArtBlock());
        FileSystem::Create(dir_.Path());
        SetClock(&clock_);
        keys_ = std::make_unique<KeyboardReader>();
        mouse_ = std::make_unique<MouseReader>();
        // The types not set below are held back (never available).
        for (int i = 0; i < kUnitTypeCount; ++i) *UnitTypeAt(i) = UnitType{}, UnitTypeAt(i)->techLevel = 11.0f;
        // Twenty attack types, three energy types (one new in mission 5).
        for (int i = 0; i < 20; ++i) {
            UnitType* t = UnitTypeAt(20 + i);
            t->category = 1, t->unitClass = int16_t(40 + i), t->techLevel = 0.0f;
        }
        for (int i = 0; i < 3; ++i) {
            UnitType* t = UnitTypeAt(50 + i);
            t->category = 2, t->unitClass = int16_t(70 + i), t->techLevel = 0.0f;
        }
        UnitTypeAt(52)->techLevel = 1.15f;
        kept_ = UnitLibraryState{};
        KeptUnitLibraryState = &kept_;
        CurrentMission = 5;
    }
    void TearDown() override {
        delete TheUnitLibrary;
        KeptUnitLibraryState = nullptr;
        for (int i = 0; i < kUnitTypeCount; ++i) *UnitTypeAt(i) = UnitType{};
        mouse_.reset();
        keys_.reset();
        SetClock(nullptr);
        CloseArtBlockFile();
        FileSystem::Destroy();
    }
    void Frame(int32_t x, int32_t y, bool down = false, bool up = false, uint8_t key = 0) {
        ProcessMouseMessage(kWmMouseMove, x, y);
        if (down) ProcessMouseMessage(kWmLeftButtonDown, x, y);
        if (up) ProcessMouseMessage(kWmLeftButtonUp, x, y);
        SnapshotKeyboard(*keys_);
        SnapshotMouse(*mouse_);
        if (key) Key(key, false);
        if (TheUnitLibrary) TheUnitLibrary->Frame();
        if (key) Key(key, true);
        clock_.Advance(32);
    }
    static void Key(uint8_t vk, bool up) {
        HostKeyEvent e;
        e.virtualKey = vk;
        e.keyUp = up;
        HostDeliverKeyEvent(e);
    }
    void ClickAt(const DisplayRect& r) {
        Frame((r.left + r.right) / 2, (r.top + r.bottom) / 2, true, true);
    }
    UnitLibrary* Open(int mode) {
        OpenUnitLibrary(mode);
        for (int i = 0; i < 11; ++i) Frame(320, 240);
        EXPECT_EQ(TheUnitLibrary->state, kLibraryRunning);
        return TheUnitLibrary;
    }

    test::TempDir dir_;
    ManualClock clock_{5000};
    std::unique_ptr<KeyboardReader> keys_;
    std::unique_ptr<MouseReader> mouse_;
    UnitLibraryState kept_;
};

TEST_F(UnitLibraryTest, OpensFromThePointerAndShowsAllUnitsFromTheMainMenu) {
    OpenUnitLibrary(0);
    UnitLibrary* lib = TheUnitLibrary;
    Frame(100, 50);
    EXPECT_EQ(lib->state, kLibraryGrowing);
    EXPECT_FLOAT_EQ(lib->grow[0], 20.0f);
    EXPECT_FLOAT_EQ(lib->grow[1], 108.0f);
    for (int i = 0; i < 10; ++i) Frame(100, 50);
    EXPECT_EQ(lib->state, kLibraryRunning);
    EXPECT_FLOAT_EQ(lib->rect[1], 640.0f);
    EXPECT_EQ(lib->current, kLibraryAll);
    EXPECT_EQ(lib->lists.count[kLibraryAll], 23);
    EXPECT_EQ(lib->LinesPerPage(), 6);
}

TEST_F(UnitLibraryTest, TabsKeysAndAHeldArrow) {
    UnitLibrary* lib = Open(0);
    ClickAt(LibraryTabRect(2));  // Attack
    EXPECT_EQ(lib->current, kLibraryAttack);
    ClickAt(LibraryTabRect(0));  // New Units: not in mode 0
    EXPECT_EQ(lib->current, kLibraryAttack);
    ClickAt(LibraryTabRect(4));  // Energy: three entries, shorter than a page
    Frame(320, 240, false, false, 34);
    EXPECT_EQ(lib->first[kLibraryEnergy], 0) << "Page Down on a short list stays at 0";
    ClickAt(LibraryTabRect(2));
    Frame(320, 240, false, false, 35);  // End
    EXPECT_EQ(lib->first[kLibraryAttack], 20 - 6);
    Frame(320, 240, false, false, 36);  // Home
    EXPECT_EQ(lib->first[kLibraryAttack], 0);
    // The down arrow held: one line on the click, nothing for 250 ms, then
    // a line every frame.
    const int32_t ax = lib->downArrow.left + 4, ay = lib->downArrow.top + 4;
    Frame(ax, ay, true);
    EXPECT_EQ(lib->first[kLibraryAttack], 1);
    for (int i = 0; i < 7; ++i) Frame(ax, ay);  // 224 ms
    EXPECT_EQ(lib->first[kLibraryAttack], 1);
    Frame(ax, ay);
    Frame(ax, ay);
    EXPECT_EQ(lib->first[kLibraryAttack], 3);
    Frame(ax, ay, false, true);
    // A line clicked becomes the selection.
    Frame(lib->listBox.left + 10, lib->listBox.top + 2 * kLibraryLineHeight + 3, true, true);
    EXPECT_EQ(lib->selected[kLibraryAttack], lib->first[kLibraryAttack] + 2);
}

TEST_F(UnitLibraryTest, TheChoiceIsKeptAndFittedToTheNextVisit) {
    UnitLibrary* lib = Open(1);
    EXPECT_EQ(lib->current, kLibraryNew) << "the career opens on the new units";
    EXPECT_EQ(lib->lists.count[kLibraryNew], 1);
    ClickAt(LibraryTabRect(2));
    Frame(320, 240, false, false, 35);
    const int32_t first = lib->first[kLibraryAttack];
    ClickAt(LibraryTabRect(0));
    ClickAt(test::kLibraryReturnRect);
    Frame(320, 240);
    Frame(320, 240);
    EXPECT_EQ(TheUnitLibrary, nullptr);
    EXPECT_EQ(kept_.valid, 1);
    EXPECT_EQ(kept_.current, kLibraryNew);
    EXPECT_EQ(GameKind, 1);
    // From the main menu: "All Units" in place of "New Units".
    lib = Open(0);
    EXPECT_EQ(lib->current, kLibraryAll);
    EXPECT_EQ(lib->first[kLibraryAttack], first);
    // A career mission where fewer types are listed: selections clamp.
    ClickAt(test::kLibraryReturnRect);
    Frame(320, 240);
    Frame(320, 240);
    kept_.selected[kLibraryEnergy] = 2;
    CurrentMission = 0;
    UnitTypeAt(50)->techLevel = UnitTypeAt(51)->techLevel = 1.0f;
    lib = Open(1);
    EXPECT_EQ(lib->lists.count[kLibraryEnergy], 0);
    EXPECT_EQ(lib->selected[kLibraryEnergy], -1);
}

}  // namespace
}  // namespace velmora
