// The builder end to end with its art, headless, fixed seed and hand-set
// clock, every step by scripted mouse and keys: raise the class and the
// tech, move a share, save through the file dialog into a temporary
// "forts" folder, reset, load back equal, test-drive and come back, and
// leave through the question. Also: the art's masks reach every control.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <filesystem>
#include <set>

#include "frontend/builder/builder_art.h"
#include "frontend/builder/builder_hooks.h"
#include "frontend/builder/builder_tables.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/file_dialog/file_drives.h"
#include "frontend/options_handlers.h"
#include "gui/art/surface_holder.h"
#include "gui/text/tooltip_box.h"
#include "game/app_state.h"
#include "game/player_view.h"
#include "gameui/gui_layout.h"
#include "gameui/gui_layout_data.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_item_classes.h"
#include "gui/dialog/modal_box.h"
#include "host/input/host_keyboard.h"
#include "platform/base/clock.h"
#include "support/builder_art_writer.h"
#include "support/button_captions.h"
#include "support/file_art_fixture.h"
#include "support/font_block_writer.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/frontend/builder_session.h"
#include "support/surface_picture.h"
#include "support/text_contrast.h"

namespace velmora {
namespace {

using test::BuilderControlPlaces;
using test::BuilderSession;

void ClickControl(BuilderSession& s, uint32_t id) {
    int32_t x = 0, y = 0;
    test::BuilderControlCentre(id, &x, &y);
    s.Frame(x, y, true);
    s.Frame(x, y);  // the button goes up over it
}

void ClickRect(BuilderSession& s, const DisplayRect& r, uint8_t key = 0) {
    s.Frame((r.left + r.right) / 2, (r.top + r.bottom) / 2, true, key);
}

void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
        const bool upper = *c >= 'A' && *c <= 'Z';
        const uint8_t vk = uint8_t(upper ? *c : (*c >= 'a' && *c <= 'z') ? *c - 'a' + 'A' : *c);
        HostKeyEvent e;
        if (upper) e.virtualKey = 16, e.keyUp = false, HostDeliverKeyEvent(e);
        e.virtualKey = vk, e.keyUp = false, HostDeliverKeyEvent(e);
        e.keyUp = true, HostDeliverKeyEvent(e);
        if (upper) e.virtualKey = 16, e.keyUp = true, HostDeliverKeyEvent(e);
    }
}

// The tree's press event.
constexpr uint8_t kTreePress = 17;

int g_leaves = 0;
void LeaveFrame() { ++g_leaves; }
std::vector<bool> g_distanceTests;
void RecordDistanceTest(bool on) { g_distanceTests.push_back(on); }

TEST(BuilderEndToEnd, DesignSaveResetLoadDriveAndLeave) {
    BuilderSession s(true);
    ASSERT_NE(s.builder.art, nullptr);
    ASSERT_TRUE(s.builder.art->loaded);
    TheBuilderHooks().leaveFrame = LeaveFrame;
    TheBuilderHooks().setDistanceTest = RecordDistanceTest;
    g_leaves = 0;
    g_distanceTests.clear();
    const std::string forts = GameFolderPath() + "forts/";
    FileDialogMemoryOf(".for") = FileDialogMemory{};
    FileDialogMemoryOf(".for").directory = forts;
    for (int i = 0; i < 7; ++i) s.Frame(300, 200);

    // Class up: 50000 more points, five frames to arrive.
    ClickControl(s, kControlClassUp);
    for (int i = 0; i < 5; ++i) s.Frame(300, 200);
    ASSERT_EQ(s.builder.classIndex, 1);
    ASSERT_EQ(s.builder.budget, 250000);
    ClickControl(s, kControlTechUp);
    ASSERT_EQ(s.builder.techIndex, 1);
    ASSERT_EQ(s.builder.budget, 244000);
    // Crystal up held for ten frames: 0.01 a frame.
    int32_t x = 0, y = 0;
    test::BuilderControlCentre(kControlCrystalUp, &x, &y);
    s.Frame(x, y, false, 0, true);
    for (int i = 0; i < 9; ++i) s.Frame(x, y);
    ProcessMouseMessage(kWmLeftButtonUp, x, y);
    s.Frame(300, 200);
    EXPECT_NEAR(s.builder.crystalShare, 0.43f, 1e-4f);
    EXPECT_EQ(s.builder.modified, 1);
    const std::string picture = test::SaveSurfacePicture(s.display->Back(), "velmora_builder_panel");
    EXPECT_FALSE(picture.empty());
    const int32_t budget = s.builder.budget;
    const float shares[3] = {s.builder.rockShare, s.builder.crystalShare, s.builder.oreShare};

    // Save through the dialog: type the name, accept.
    ClickControl(s, kControlSave);
    ASSERT_EQ(s.builder.state, kBuilderFileDialog);
    ASSERT_NE(TheFileDialog, nullptr);
    const test::FileDialogPlaces places;
    for (int i = 0; i < 2; ++i) s.Frame(10, 10);
    ClickRect(s, places.name);
    Type("Tower");
    s.Frame(10, 10);
    ClickRect(s, places.accept);
    s.Frame(10, 10);
    EXPECT_EQ(TheFileDialog, nullptr);
    EXPECT_EQ(s.builder.state, kBuilderRunning);
    ASSERT_TRUE(std::filesystem::exists(forts + "Tower.for")) << "the name as typed, Shift included";
    EXPECT_EQ(s.builder.modified, 0);

    // Reset: the default design, no question (saved).
    for (int i = 0; i < 7; ++i) s.Frame(300, 200);
    ClickControl(s, kControlDelete);
    EXPECT_EQ(CurrentModalBox, nullptr);
    EXPECT_EQ(s.builder.budget, 200000);
    EXPECT_EQ(s.builder.classIndex, 0);

    // Load it back: the dialog reopens on the same name; Enter loads.
    ClickControl(s, kControlLoad);
    ASSERT_NE(TheFileDialog, nullptr);
    EXPECT_EQ(TheFileDialog->typed, "Tower");
    for (int i = 0; i < 2; ++i) s.Frame(10, 10);
    s.Frame(10, 10, false, 13);
    s.Frame(10, 10);
    EXPECT_EQ(TheFileDialog, nullptr);
    EXPECT_EQ(s.builder.budget, budget);
    EXPECT_EQ(s.builder.classIndex, 1);
    EXPECT_EQ(s.builder.techIndex, 1);
    EXPECT_NEAR(s.builder.rockShare, shares[0], 1e-4f);
    EXPECT_NEAR(s.builder.crystalShare, shares[1], 1e-4f);
    EXPECT_NEAR(s.builder.oreShare, shares[2], 1e-4f);
    EXPECT_STREQ(s.fort->name, "Tower");

    // Test drive and back by the tree's command button.
    for (int i = 0; i < 7; ++i) s.Frame(300, 200);
    EXPECT_TRUE(g_distanceTests.empty()) << "designing keeps the distance test off";
    ClickControl(s, kControlTestDrive);
    ASSERT_EQ(s.builder.liveTest[0], 1);
    EXPECT_EQ(g_distanceTests, std::vector<bool>{true}) << "the drive flies as in a game";
    EXPECT_EQ(s.builder.HitTest(x, y), 0) << "the drive's clicks go to the game";
    {
        // The selection tree's command button, pressed while the builder
        // runs the game.
        TreeBuilderRunning = 1;
        CommandButtonItem command(0, nullptr);
        const uint8_t press[8] = {kTreePress};
        command.OnInput(0, press);
        TreeBuilderRunning = 0;
    }
    EXPECT_EQ(s.builder.returnRequest, 1);
    s.Frame(300, 200);
    EXPECT_EQ(s.builder.liveTest[0], 0);
    EXPECT_EQ(g_distanceTests, (std::vector<bool>{true, false}));
    EXPECT_EQ(s.builder.budget, budget);
    EXPECT_EQ(s.builder.HitTest(x, y), 3);

    // Leave: the question, Yes by the box's own button, then states 3, 0.
    for (int i = 0; i < 4; ++i) s.Frame(300, 200);
    ClickControl(s, kControlReturn);
    EXPECT_EQ(BuilderSession::BoxText(), "Are you sure you wish to exit the Fortress Builder?");
    const test::FileArtPlaces box;
    for (int i = 0; i < 4 && CurrentModalBox; ++i) ClickRect(s, box.yes);
    EXPECT_EQ(CurrentModalBox, nullptr);
    for (int i = 0; i < 3; ++i) s.Frame(300, 200);
    EXPECT_EQ(s.builder.state, kBuilderLeaving);
    EXPECT_EQ(App.frameFunction, &LeaveFrame);
    ASSERT_FALSE(g_distanceTests.empty());
    EXPECT_TRUE(g_distanceTests.back()) << "back on for the game after the builder";
    TheBuilderHooks() = BuilderHooks{};
    App.frameFunction = nullptr;
}

// LOAD, as TEST DRIVE, keeps the tool the player chose in the building
// list: after a design is loaded through the dialog the view still places
// the type chosen before, and the list still shows it chosen. (Loading
// rebuilds the fortress, which attaches the view to it afresh.)
TEST(BuilderEndToEnd, LoadingADesignKeepsTheToolChosenInTheBuildingList) {
    BuilderSession s(true);
    test::FortDesign tower = test::kHumanDesign;
    tower.name = "tower";
    tower.techLevel = 3.0f;  // the small type is placed from level 3
    ASSERT_TRUE(test::RegisterFortDesign(&tower));
    FileDialogMemoryOf(".for") = FileDialogMemory{};
    FileDialogMemoryOf(".for").directory = GameFolderPath() + "forts/general/";
    for (int i = 0; i < 7; ++i) s.Frame(300, 200);

    // The small type's row of the building list, pressed.
    UnitTypeItem row(test::kTestUnitSmall, nullptr, nullptr);
    const uint8_t press[8] = {kTreePress};
    row.OnInput(0, press);
    PlayerView& view = *CurrentPlayerView;
    ASSERT_EQ(view.viewMode, 3u);
    const uint32_t category = view.currentCategory;
    ASSERT_EQ(view.selectedTypes[category], uint32_t(test::kTestUnitSmall));

    ClickControl(s, kControlLoad);
    ASSERT_NE(TheFileDialog, nullptr);
    const test::FileDialogPlaces places;
    for (int i = 0; i < 2; ++i) s.Frame(10, 10);
    ClickRect(s, places.name);
    Type("tower");
    s.Frame(10, 10);
    s.Frame(10, 10, false, 13);
    s.Frame(10, 10);
    ASSERT_EQ(TheFileDialog, nullptr);
    ASSERT_EQ(s.builder.techIndex, 2) << "the tower design was loaded";
    EXPECT_EQ(CurrentPlayerView->followed, s.fort);
    EXPECT_EQ(view.viewMode, 3u) << "still placing";
    EXPECT_EQ(view.currentCategory, category);
    EXPECT_EQ(view.selectedTypes[category], uint32_t(test::kTestUnitSmall)) << "the same type";
    row.Update();
    EXPECT_NE(row.flags & kTreeHighlighted, 0u) << "the list shows it chosen";
    test::ClearFortDesigns();
}

// The tooltip of the button that opens the file dialog goes with the
// click: the builder's panels are not drawn again while the dialog is
// open, so a tooltip drawn in the click's frame would stay in the picture
// beside the dialog. Where it stood the picture shows the panel as it did
// under the resting pointer before the tooltip came.
TEST(BuilderEndToEnd, TheTooltipOfTheButtonThatOpensTheFileDialogLeavesNothingBehind) {
    ManualClock clock(5000);
    BuilderSession s(true);
    ASSERT_TRUE(s.builder.art && s.builder.art->loaded);
    SetClock(&clock);
    FileDialogMemoryOf(".for") = FileDialogMemory{};
    FileDialogMemoryOf(".for").directory = GameFolderPath() + "forts/";
    for (int i = 0; i < 7; ++i) s.Frame(300, 200);
    int32_t x = 0, y = 0;
    test::BuilderControlCentre(kControlSave, &x, &y);
    // Where the tooltip shows: it comes a tick after the pointer rests.
    s.Frame(x, y);
    clock.Advance(1);
    s.Frame(x, y);
    ASSERT_NE(OptionTooltip(), nullptr);
    const DisplayRect r = OptionTooltip()->rect;
    // The pointer away and back: the panel under the resting pointer,
    // before the tooltip comes again.
    s.Frame(300, 200);
    s.Frame(x, y);
    s.Frame(x, y);
    ASSERT_EQ(OptionTooltip(), nullptr);
    const uint64_t panel = test::HashSurface(s.display->Back(), r.left, r.top, r.right, r.bottom);
    clock.Advance(1);
    s.Frame(x, y);
    ASSERT_NE(OptionTooltip(), nullptr);
    ASSERT_NE(test::HashSurface(s.display->Back(), r.left, r.top, r.right, r.bottom), panel);
    // The click opens the dialog; it opens and runs a few frames.
    s.Frame(x, y, true);
    ASSERT_EQ(s.builder.state, kBuilderFileDialog);
    for (int i = 0; i < 4; ++i) s.Frame(x, y);
    EXPECT_EQ(OptionTooltip(), nullptr);
    EXPECT_EQ(test::HashSurface(s.display->Back(), r.left, r.top, r.right, r.bottom), panel)
        << test::SaveSurfacePicture(s.display->Back(), "velmora_builder_file_dialog_tooltip");
    // Cancel closes it.
    ClickRect(s, test::FileDialogPlaces().cancel);
    s.Frame(10, 10);
    EXPECT_EQ(TheFileDialog, nullptr);
    EXPECT_EQ(s.builder.state, kBuilderRunning);
}

// In full screen the game flips between pages: the page handed back after
// the click that opened the file dialog still holds the frame before it,
// the "Save Your Fortress" tooltip among it. The tooltip must be gone from
// both pages once the dialog runs.
TEST(BuilderEndToEnd, TheTooltipLeavesNoPageOfTheFlipChainWhenTheFileDialogOpens) {
    ManualClock clock(5000);
    BuilderSession s(true);
    ASSERT_TRUE(s.builder.art && s.builder.art->loaded);
    SetClock(&clock);
    FileDialogMemoryOf(".for") = FileDialogMemory{};
    FileDialogMemoryOf(".for").directory = GameFolderPath() + "forts/";
    auto frame = [&](int32_t x, int32_t y, bool click = false) {
        s.Frame(x, y, click);
        ASSERT_FALSE(Failed(s.display->Front()->Flip(nullptr, DDFLIP_WAIT)));
    };
    for (int i = 0; i < 7; ++i) frame(300, 200);
    int32_t x = 0, y = 0;
    test::BuilderControlCentre(kControlSave, &x, &y);
    frame(x, y);
    clock.Advance(1);
    s.Frame(x, y);
    ASSERT_NE(OptionTooltip(), nullptr);
    // The tooltip's place left of the bars (which step through their
    // frames every time the panel is drawn).
    DisplayRect r = OptionTooltip()->rect;
    r.right = std::min(r.right, test::kBuilderBarStrip.left);
    ASSERT_GT(r.right - r.left, 40);
    const uint64_t withTooltip = test::HashSurface(s.display->Back(), r.left, r.top, r.right, r.bottom);
    ASSERT_FALSE(Failed(s.display->Front()->Flip(nullptr, DDFLIP_WAIT)));
    // The panel under the resting pointer (the button lit), without the
    // tooltip.
    frame(300, 200);
    frame(x, y);
    s.Frame(x, y);
    ASSERT_EQ(OptionTooltip(), nullptr);
    const uint64_t panel = test::HashSurface(s.display->Back(), r.left, r.top, r.right, r.bottom);
    ASSERT_NE(panel, withTooltip);
    ASSERT_FALSE(Failed(s.display->Front()->Flip(nullptr, DDFLIP_WAIT)));
    clock.Advance(1);
    frame(x, y);
    frame(x, y);
    ASSERT_NE(OptionTooltip(), nullptr);
    frame(x, y, true);
    ASSERT_EQ(s.builder.state, kBuilderFileDialog);
    for (int i = 0; i < 4; ++i) frame(x, y);
    EXPECT_EQ(OptionTooltip(), nullptr);
    EXPECT_EQ(test::HashSurface(s.display->Back(), r.left, r.top, r.right, r.bottom), panel)
        << test::SaveSurfacePicture(s.display->Back(), "velmora_builder_dialog_back_page");
    EXPECT_EQ(test::HashSurface(s.display->Front(), r.left, r.top, r.right, r.bottom), panel)
        << test::SaveSurfacePicture(s.display->Front(), "velmora_builder_dialog_front_page");
    ClickRect(s, test::FileDialogPlaces().cancel);
    s.Frame(10, 10);
    EXPECT_EQ(TheFileDialog, nullptr);
}

TEST(BuilderArtData, EveryControlIsReachableAndNoMaskPixelIsUnknown) {
    BuilderSession s(true);
    const BuilderArt& art = *s.builder.art;
    ASSERT_NE(art.leftMask, nullptr);
    ASSERT_NE(art.rightMask, nullptr);
    std::set<uint32_t> seen;
    for (const MartImage* mask : {art.leftMask.get(), art.rightMask.get()})
        for (uint8_t v : mask->pixels) {
            EXPECT_TRUE(v == 0 || IsBuilderControl(v)) << "unknown id " << int(v);
            seen.insert(v);
        }
    for (uint32_t id : {6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 32u, 33u}) {
        EXPECT_TRUE(seen.count(id)) << "control " << id << " in no mask";
        int32_t x = -1, y = -1;
        test::BuilderControlCentre(id, &x, &y);
        EXPECT_EQ(s.builder.HitTest(x, y), 3) << id;
        EXPECT_EQ(s.builder.control, id) << "found under its own centre";
    }
    EXPECT_EQ(art.bottomPanelTop, test::kBuilderBottomPanelTop);
    EXPECT_EQ(s.builder.HitTest(300, 200), 0) << "the 3D view";
    EXPECT_EQ(s.builder.HitTest(400, 450), 3) << "the bottom panel beside the buttons";
}


// The building list is drawn by the game's interface in the column left of
// the builder's view: the builder screen's frame (HUD sprite 223), the
// tree's rows (the builder clip), its scroll bar and its information
// button. No piece, bar, counter or button of the builder's panel may lie
// over any of them in any layout (the panel is drawn over the screen every
// frame and would hide the list), and the pointer over them belongs to the
// view's input, not to the panel.
TEST(BuilderArtData, ThePanelLeavesTheBuildingListsColumnFreeInEveryLayout) {
    BuilderSession s(true);
    BuilderArt& art = *s.builder.art;
    ASSERT_TRUE(art.loaded);
    std::vector<DisplayRect> drawn;
    auto add = [&](const GuiImage& image) {
        for (int32_t i = 0; i < image.FrameCount(); ++i)
            if (const SurfaceHolder* f = image.Frame(i)) drawn.push_back(f->dst);
    };
    for (const GuiImage& piece : art.panels) add(piece);
    for (const GuiImage& bar : art.bars) add(bar);
    for (const GuiImage& h : art.highlights) add(h);
    for (const auto& side : art.classButtons)
        for (const GuiImage& b : side) add(b);
    add(art.counter);
    ASSERT_GE(drawn.size(), 4u + 60u + 15u + 6u + 10u);
    auto overlaps = [](const DisplayRect& a, const DisplayRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (int32_t width : {640, 800, 1024}) {
        SCOPED_TRACE(::testing::Message() << "layout " << width);
        const TreeLayout& tree = TreeLayoutForWidth(width);
        ASSERT_EQ(tree.width, width);
        const GuiSprite& frame = GuiSpriteTablesForWidth(width).main[kBuilderScreenSprite];
        const ClipRect& clip = tree.builderClip;
        const int32_t button = 12;
        // Where the builder runs its panel: its own 640 x 480 page.
        const DisplayRect page{0, 0, 640, 480};
        const DisplayRect column[] = {
            {frame.x - frame.hotX, frame.y - frame.hotY, frame.x - frame.hotX + frame.width,
             frame.y - frame.hotY + frame.height},
            {clip.left, clip.top, clip.right, clip.bottom},
            {tree.builderViewX, tree.builderViewY, tree.builderViewX + button,
             tree.builderViewY + tree.builderViewHeight},
        };
        for (const DisplayRect& c : column) {
            if (!overlaps(c, page)) continue;
            const DisplayRect in{c.left, c.top, std::min(c.right, page.right), std::min(c.bottom, page.bottom)};
            for (const DisplayRect& d : drawn)
                EXPECT_FALSE(overlaps(in, d)) << "the panel's image at (" << d.left << ", " << d.top << ") - ("
                                              << d.right << ", " << d.bottom << ") over the list's column ("
                                              << in.left << ", " << in.top << ") - (" << in.right << ", "
                                              << in.bottom << ")";
            for (int32_t y = in.top; y < in.bottom; y += 7)
                for (int32_t x = in.left; x < in.right; x += 5) {
                    ASSERT_EQ(s.builder.HitTest(x, y), 0) << "the pointer at (" << x << ", " << y << ")";
                }
        }
    }
}

// A pixel of the 5-6-5 display as 8-bit channels.
test::Rgb8 Rgb565(uint16_t p) {
    return {uint8_t(((p >> 11) & 31) * 255 / 31), uint8_t(((p >> 5) & 63) * 255 / 63), uint8_t((p & 31) * 255 / 31)};
}

// The words the builder's panel shows on its own art, as the real loader
// gives the art: the points written in the panel font's white over every
// frame of the point counter, and each class button's caption over its
// face at rest, lit and pressed, stand at 4.5:1 or more.
TEST(BuilderArtData, ThePointsAndTheClassCaptionsStandAtFourAndAHalfToOneOnTheirArt) {
    BuilderSession s(true);
    BuilderArt& art = *s.builder.art;
    ASSERT_TRUE(art.loaded);
    const test::Rgb8 white{test::kFontInkRgb[0], test::kFontInkRgb[1], test::kFontInkRgb[2]};
    ASSERT_EQ(art.counter.FrameCount(), 10);
    for (int32_t i = 0; i < art.counter.FrameCount(); ++i) {
        const SurfaceHolder* frame = art.counter.Frame(i);
        ASSERT_NE(frame, nullptr);
        const std::vector<uint16_t> pixels = test::SurfacePixels16(frame->surface);
        ASSERT_FALSE(pixels.empty());
        double least = 21.0;
        for (uint16_t p : pixels) least = std::min(least, test::ContrastRatio(white, Rgb565(p)));
        EXPECT_GE(least, 4.5) << "counter frame " << i;
    }
    // Where a caption's letters lie: drawn alone (ink 1, shadow 2) on a
    // blank picture of the button's size.
    for (int side = 0; side < 2; ++side) {
        const uint32_t control = side == 0 ? 32u : 33u;
        const test::ButtonCaption* caption = test::CaptionOf(test::BuilderButtonCaptions(), control);
        ASSERT_NE(caption, nullptr);
        for (int state = 0; state < 3; ++state) {
            const SurfaceHolder* button = art.classButtons[side][state].Frame(0);
            ASSERT_NE(button, nullptr);
            const std::vector<uint16_t> pixels = test::SurfacePixels16(button->surface);
            ASSERT_EQ(pixels.size(), size_t(button->width) * size_t(button->height));
            std::vector<uint16_t> letters(pixels.size(), 0);
            test::DrawButtonCaption(letters, button->width, button->height, *caption, 1, 2);
            // The face: the button's middle row's colour left of the words.
            const uint16_t face = pixels[size_t(button->height / 2) * size_t(button->width) + 4];
            int inked = 0;
            double least = 21.0;
            for (size_t i = 0; i < pixels.size(); ++i)
                if (letters[i] == 1) {
                    ++inked;
                    least = std::min(least, test::ContrastRatio(Rgb565(pixels[i]), Rgb565(face)));
                }
            EXPECT_GT(inked, 20) << "control " << control << " state " << state;
            EXPECT_GE(least, 4.5) << "control " << control << " state " << state;
        }
    }
}

}  // namespace
}  // namespace velmora
