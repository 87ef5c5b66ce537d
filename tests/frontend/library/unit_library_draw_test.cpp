// The unit library as drawn on a headless 16-bit display: the selected
// type's picture from the unit art block of its picture number, its name,
// statistics and description, the list with its arrows, the tabs selected
// with "All Units", the pointed-at tab, and the message of an empty
// category.
#include <gtest/gtest.h>

#include "frontend/options_handlers.h"
#include "gui/text/tooltip_box.h"

#include <memory>

#include "frontend/front_end_state.h"
#include "frontend/library/library_art.h"
#include "frontend/library/unit_library.h"
#include "frontend/shell_screen.h"
#include "game/unit_data.h"
#include "gui/art/art_file_cache.h"
#include "host/input/host_keyboard.h"
#include "platform/base/clock.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/library_art_writer.h"
#include "support/scrub_writer.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::LibraryTabRect;

constexpr uint32_t kInk = 0xFFDF;  // the fixture font's white on a 5-6-5 display

std::vector<uint8_t> LibraryFontBlockA() {
    test::FontBlockBuilder a;
    for (int entry : {95, 383, 479, 575, 967, 1065, 1163}) a.AddFont(test::FixtureFont(entry));
    return a.Bytes();
}

std::vector<uint8_t> ScrubWithDescriptions() {
    test::ScrubWriter w;
    for (int page = 0; page < 4; ++page) w.AddPage(test::StringListPage({{"PAGE"}}));
    // An empty string would end the list: the kinds without a text of
    // their own have a blank.
    std::vector<std::string> descriptions(126, " ");
    descriptions[40] = "A HEAVY GUN THAT FIRES SLOWLY";
    descriptions[70] = "STORES ENERGY";
    w.AddPage(test::StringListPage({descriptions}));
    return w.Bytes();
}

class UnitLibraryDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostResetAsyncKeys();
        dir_.Write("rdata/Library.blk", test::LibraryArtBlock());
        dir_.Write("rdata/UnitArt1.blk", test::LibraryUnitArtBlock(1, {40, 41, 42}));
        dir_.Write("rdata/UnitArt2.blk", test::LibraryUnitArtBlock(2, {70, 123}));
        dir_.Write("rdata/scrub.bin", ScrubWithDescriptions());
        display_ = std::make_unique<test::GuiTestDisplay>(640, 480, 16);
        fonts_ = std::make_unique<test::FixtureFonts>(dir_, LibraryFontBlockA(), test::FixtureFontBlockB());
        SetClock(&clock_);
        keys_ = std::make_unique<KeyboardReader>();
        mouse_ = std::make_unique<MouseReader>();
        for (int i = 0; i < kUnitTypeCount; ++i) *UnitTypeAt(i) = UnitType{};
        // Ten attack types (kinds 40..49, pictures only for 40..42), one
        // energy type (kind 70, in the second block), an armoured wall.
        const char kName[] = "CANNON";
        const uint32_t name = AppendUnitDataStrings(kName, sizeof kName);
        for (int i = 0; i < 10; ++i) {
            UnitType& t = *UnitTypeAt(20 + i);
            t.category = 1, t.unitClass = int16_t(40 + i), t.techLevel = 2.0f, t.nameOffset[0] = name;
        }
        UnitTypeAt(60)->nameOffset[0] = name;
        UnitTypeAt(60)->category = 2, UnitTypeAt(60)->unitClass = 70;
        UnitTypeAt(61)->category = 4, UnitTypeAt(61)->unitClass = 123;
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
        fonts_.reset();
        display_.reset();
    }
    void Frame(int32_t x, int32_t y, bool click = false) {
        ProcessMouseMessage(kWmMouseMove, x, y);
        if (click) ProcessMouseMessage(kWmLeftButtonDown, x, y), ProcessMouseMessage(kWmLeftButtonUp, x, y);
        SnapshotKeyboard(*keys_);
        SnapshotMouse(*mouse_);
        if (TheUnitLibrary) TheUnitLibrary->Frame();
        clock_.Advance(32);
    }
    void ClickAt(const DisplayRect& r) { Frame((r.left + r.right) / 2, (r.top + r.bottom) / 2, true); }
    UnitLibrary* Open(int mode) {
        OpenUnitLibrary(mode);
        for (int i = 0; i < 13; ++i) Frame(320, 240);
        EXPECT_EQ(TheUnitLibrary->state, kLibraryRunning);
        return TheUnitLibrary;
    }
    Surface* Back() const { return display_->Back(); }
    uint32_t Pixel(int32_t x, int32_t y) const {
        SurfaceView v;
        if (Failed(Back()->LockView(&v))) return 0;
        const uint32_t p = v.Row16(y)[x];
        Back()->Unlock();
        return p;
    }
    int Ink(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
        SurfaceView v;
        if (Failed(Back()->LockView(&v))) return -1;
        int n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) n += v.Row16(y)[x] == kInk;
        Back()->Unlock();
        return n;
    }
    uint32_t PictureCentre() const {
        return Pixel((test::kLibraryPictureRect.left + test::kLibraryPictureRect.right) / 2, 180);  // inside it
    }
    uint32_t TabPixel(int i) const { return Pixel(LibraryTabRect(i).left + 2, LibraryTabRect(i).top + 2); }

    test::TempDir dir_;
    std::unique_ptr<test::GuiTestDisplay> display_;
    std::unique_ptr<test::FixtureFonts> fonts_;
    ManualClock clock_{5000};
    std::unique_ptr<KeyboardReader> keys_;
    std::unique_ptr<MouseReader> mouse_;
    UnitLibraryState kept_;
};

TEST_F(UnitLibraryDrawTest, TheSelectedTypeShowsItsPictureNameStatisticsAndDescription) {
    UnitLibrary* lib = Open(0);
    ASSERT_TRUE(display_->Ok());
    const uint32_t backdrop = Pixel(5, 5);
    ClickAt(LibraryTabRect(2));  // Attack: kind 40 selected
    Frame(320, 240);
    ASSERT_EQ(lib->current, kLibraryAttack);
    ASSERT_EQ(lib->pictureKind, 40);
    const uint32_t picture40 = PictureCentre();
    EXPECT_NE(picture40, backdrop) << "the picture of number 40 from the first block";
    EXPECT_GT(Ink(115, 80, 315, 90), 0) << "the name centred at (215, 80)";
    EXPECT_GT(Ink(420, 77, 640, 90), 0) << "the first statistics line";
    EXPECT_GT(Ink(30, 295, 400, 400), 0) << "the description of picture 40";
    // Each list line under the heading, the selection among them.
    for (int row = 0; row < lib->LinesPerPage(); ++row) {
        const int32_t top = lib->listBox.top + row * kLibraryLineHeight;
        EXPECT_GT(Ink(lib->listBox.left, top, lib->upArrow.left, top + kLibraryLineHeight), 0) << row;
    }
    EXPECT_GT(Ink(435, 293, 629, 302), 0) << "the heading ATTACK UNITS";
    // Ten entries, six lines: the down arrow only.
    EXPECT_NE(Pixel(lib->downArrow.left + 8, lib->downArrow.bottom - 4), backdrop);
    EXPECT_EQ(Pixel(lib->upArrow.left + 8, lib->upArrow.top + 4), backdrop);

    // A type without a picture: none drawn; kind 42 has one of its own.
    Frame(lib->listBox.left + 10, lib->listBox.top + 2 * kLibraryLineHeight + 3, true);
    Frame(320, 240);
    EXPECT_EQ(lib->pictureKind, 42);
    EXPECT_NE(PictureCentre(), picture40);
    EXPECT_NE(PictureCentre(), backdrop);
    Frame(lib->listBox.left + 10, lib->listBox.top + 5 * kLibraryLineHeight + 3, true);
    Frame(320, 240);
    EXPECT_EQ(lib->pictureKind, 45);
    EXPECT_EQ(PictureCentre(), backdrop) << "kind 45 has no picture in the block";
    EXPECT_EQ(Ink(30, 295, 400, 400), 0) << "nor a description";

    // Energy: kind 70 from the second block.
    ClickAt(LibraryTabRect(4));
    Frame(320, 240);
    EXPECT_EQ(lib->pictureKind, 70);
    EXPECT_NE(PictureCentre(), backdrop);
    EXPECT_NE(PictureCentre(), picture40);
    EXPECT_EQ(Pixel(lib->downArrow.left + 8, lib->downArrow.bottom - 4), backdrop) << "one entry: no arrows";
    const std::string picture = test::SaveSurfacePicture(Back(), "velmora_unit_library");
    EXPECT_FALSE(picture.empty());
}

TEST_F(UnitLibraryDrawTest, AllUnitsSelectsTheFiveKindTabsAndThePointerLightsItsTab) {
    Open(0);
    Frame(320, 240);
    const uint32_t selectedTab = TabPixel(1);
    for (int i = 1; i < 7; ++i) EXPECT_EQ(TabPixel(i), selectedTab) << "tab " << i << " with All Units";
    EXPECT_NE(TabPixel(0), selectedTab) << "no New Units tab from the main menu";
    // The pointer on the Attack tab: its pointed-at image.
    Frame(LibraryTabRect(2).left + 5, LibraryTabRect(2).top + 5);
    EXPECT_NE(TabPixel(2), selectedTab);
    // Attack alone: the others go back to the backdrop's tabs.
    ClickAt(LibraryTabRect(2));
    Frame(320, 240);
    EXPECT_EQ(TabPixel(2), selectedTab);
    EXPECT_NE(TabPixel(3), selectedTab);
}

// Every tab and the return button show their words at rest (pixels of
// their face that are not the face's colour); the "New Units" tab only
// when the library is opened from the career, and there it has its box.
TEST_F(UnitLibraryDrawTest, TabsAndTheReturnButtonShowTheirWordsAtRestTheNewTabOnlyInACareer) {
    auto words = [this](const DisplayRect& r) {
        const uint32_t face = Pixel(r.left + 2, r.top + 2);
        int n = 0;
        for (int32_t y = r.top + 3; y < r.bottom - 3; ++y)
            for (int32_t x = r.left + 3; x < r.right - 3; ++x) n += Pixel(x, y) != face;
        return n;
    };
    Open(0);
    ClickAt(LibraryTabRect(2));  // Attack alone: the other tabs at rest
    Frame(320, 240);
    const uint32_t backdrop = Pixel(5, 5);
    for (int i = 1; i < 7; ++i) EXPECT_GT(words(LibraryTabRect(i)), 20) << "tab " << i;
    EXPECT_GT(words(test::kLibraryReturnRect), 20);
    EXPECT_EQ(words(LibraryTabRect(0)), 0) << "no New Units tab from the main menu";
    EXPECT_EQ(TabPixel(0), backdrop);
    ClickAt(test::kLibraryReturnRect);
    Frame(320, 240);
    Frame(320, 240);
    ASSERT_EQ(TheUnitLibrary, nullptr);
    UnitLibrary* lib = Open(1);
    ClickAt(LibraryTabRect(2));
    Frame(320, 240);
    EXPECT_NE(TabPixel(0), backdrop) << "the New Units tab's box";
    EXPECT_GT(words(LibraryTabRect(0)), 20);
    ClickAt(LibraryTabRect(0));
    Frame(320, 240);
    EXPECT_EQ(lib->current, kLibraryNew);
}

// Resting on a tab shows its tooltip from the next tick; the box is drawn
// over the library, and when the pointer leaves, the box goes and the
// library's own pixels come back under it.
TEST_F(UnitLibraryDrawTest, ATabsTooltipShowsOnceThePointerRestsAndLeavesNothingBehind) {
    UnitLibrary* lib = Open(0);
    ASSERT_TRUE(display_->Ok());
    const int32_t x = LibraryTabRect(2).left + 5, y = LibraryTabRect(2).top + 5;
    Frame(x, y);
    ASSERT_NE(lib->tooltip, nullptr);
    EXPECT_EQ(OptionTooltip(), nullptr) << "not on the first frame of resting";
    Frame(x, y);
    const TooltipBox* box = OptionTooltip();
    ASSERT_NE(box, nullptr);
    const DisplayRect r = box->rect;
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    Frame(x, y);
    const uint32_t underBox = Pixel(cx, cy);
    Frame(320, 240);
    Frame(320, 240);
    EXPECT_EQ(OptionTooltip(), nullptr) << "the pointer left the tab";
    EXPECT_NE(Pixel(cx, cy), underBox) << "the library's pixels came back where the box was";
    // Leaving by the return control closes the tooltip it shows.
    const DisplayRect& back = test::kLibraryReturnRect;
    Frame((back.left + back.right) / 2, (back.top + back.bottom) / 2);
    Frame((back.left + back.right) / 2, (back.top + back.bottom) / 2);
    ASSERT_NE(OptionTooltip(), nullptr);
    ClickAt(back);
    Frame(320, 240);
    Frame(320, 240);
    EXPECT_EQ(TheUnitLibrary, nullptr);
    EXPECT_EQ(OptionTooltip(), nullptr);
}

TEST_F(UnitLibraryDrawTest, AnEmptyCategoryTellsSoWithoutArrows) {
    // Mission 5 of the career allows nothing of the attack kinds.
    for (int i = 0; i < 10; ++i) UnitTypeAt(20 + i)->techLevel = 9.0f;
    UnitLibrary* lib = Open(1);
    ClickAt(LibraryTabRect(2));
    Frame(320, 240);
    ASSERT_EQ(lib->lists.count[kLibraryAttack], 0);
    EXPECT_GT(Ink(30, 80, 400, 120), 0) << "NO ATTACK UNITS ARE CURRENTLY AVAILABLE";
    EXPECT_FALSE(lib->UpEnabled());
    EXPECT_FALSE(lib->DownEnabled());
    EXPECT_EQ(Pixel(lib->downArrow.left + 8, lib->downArrow.bottom - 4), Pixel(5, 5));
    if (test::SavePicturesAsked()) test::SaveSurfacePicture(Back(), "velmora_unit_library_empty");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

int g_chronicleReturns = 0;
void BackToChronicle() { ++g_chronicleReturns; }

// The library from the career's pages: every tab, a selection, a scroll by
// the arrow, the return to the pages, and the reopening on the kept choice.
TEST_F(UnitLibraryDrawTest, EndToEndEveryTabSelectScrollReturnAndReopen) {
    TheUnitLibraryServices().backToChronicle = BackToChronicle;
    g_chronicleReturns = 0;
    for (int i = 0; i < 10; ++i) UnitTypeAt(20 + i)->techLevel = 1.0f;  // all allowed by mission 5
    ShellScreenId = 1;
    OpenUnitLibrary(1);
    EXPECT_EQ(ShellScreenId, 8);
    UnitLibrary* lib = TheUnitLibrary;
    ASSERT_NE(lib, nullptr);
    for (int i = 0; i < 13; ++i) Frame(320, 240);
    ASSERT_EQ(lib->state, kLibraryRunning);
    const int categoryOfTab[7] = {kLibraryNew, kLibraryAll, kLibraryAttack, kLibraryDefense,
                                  kLibraryEnergy, kLibraryMovement, kLibraryVuvezi};
    for (int tab = 0; tab < 7; ++tab) {
        ClickAt(LibraryTabRect(tab));
        EXPECT_EQ(lib->current, categoryOfTab[tab]) << "tab " << tab;
        const uint64_t heading = test::HashSurface(Back(), 435, 293, 629, 302);
        Frame(320, 240);
        EXPECT_EQ(test::HashSurface(Back(), 435, 293, 629, 302), heading) << "steady between frames";
    }
    ClickAt(LibraryTabRect(2));
    Frame(lib->downArrow.left + 8, lib->downArrow.top + 8, true);
    EXPECT_EQ(lib->first[kLibraryAttack], 1);
    Frame(lib->listBox.left + 10, lib->listBox.top + 3, true);
    EXPECT_EQ(lib->selected[kLibraryAttack], 1);
    EXPECT_EQ(lib->pictureKind, 41);
    ClickAt(test::kLibraryReturnRect);
    Frame(320, 240);
    Frame(320, 240);
    EXPECT_EQ(TheUnitLibrary, nullptr);
    EXPECT_EQ(ShellScreenId, 1) << "back to the pages";
    EXPECT_EQ(g_chronicleReturns, 1);
    lib = Open(1);
    EXPECT_EQ(lib->current, kLibraryAttack);
    EXPECT_EQ(lib->first[kLibraryAttack], 1);
    EXPECT_EQ(lib->selected[kLibraryAttack], 1);
    EXPECT_EQ(lib->pictureKind, 41) << "the kept selection's picture";
    TheUnitLibraryServices() = UnitLibraryServices{};
}

}  // namespace
}  // namespace velmora
