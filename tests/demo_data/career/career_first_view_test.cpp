// What the player sees when a career mission opens: each of the 24
// missions started as the career starts it (the demo set's files, the
// career's hand-off fields, the application's own EnterGame and GameFrame
// on a headless 640 x 480 x 16 display with the software device), a fixed
// seed and a manual clock, its first frames drawn. In the chase view the
// game opens with, and in the higher view H gives, the player's own
// fortress shows its deck in the 3D view; in a mission whose orders are to
// keep the depot flying, the depot shows too, not hidden behind the keeper
// and near enough to be drawn. Over the view the mission's title and each
// of its goals are shown, whether or not a fortress was carried in (a
// mission entered by its number on a fresh set has none, and the mission's
// own fortress takes its place through the world reset).
//
// What of a fortress the picture shows is measured by drawing the same
// frame again (the clock standing still) with that fortress shrunk to a
// point: the pixels of the 3D view that change are the ones it covered.
// Of the keeper's, its deck: the middle of each bare hex of its deck (no
// unit stands there), projected as the view projects it, is a pixel that
// changed and shows the deck's blue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "app/display_setup.h"
#include "app/frame_functions.h"
#include "app/game_session.h"
#include "career/career_game.h"
#include "demo_career_table.h"
#include "demo_set_files.h"
#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "game/hex_cells.h"
#include "game/projection.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "frontend/settings.h"
#include "game/app_state.h"
#include "game/player_view.h"
#include "game/session_display.h"
#include "game/session_fixture.h"
#include "gameui/art/gui_art.h"
#include "gameui/gui_layout.h"
#include "gameui/overlay/world_overlays.h"
#include "gameui/screen_interface.h"
#include "gameui/view_size_state.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/system/host_window.h"
#include "platform/file/file_system.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/math/view_matrices.h"
#include "scene/shadow/ground_quad.h"
#include "scene/still_view.h"
#include "script/script_vm.h"
#include "support/fort/fort_texture_files.h"
#include "support/surface_picture.h"

namespace velmora::test {
namespace {

// The key H (the higher view) and the keyboard hook's key-up bit.
constexpr uint32_t kHigherViewKey = 72, kHigherViewKeyUp = 0x80000000u;
// The frames drawn before the first look (a quarter of a second), and
// those the camera takes to rise to the higher view (its pitch and
// distance move a little every tick).
constexpr int kFirstFrames = 8, kRisingFrames = 60;
// The least of the keeper's bare hexes the view must show (out of every
// hundred inside it), and the least of the depot's pixels.
constexpr int kLeastDeckShare = 80, kLeastDepotPixels = 20;

struct ViewRgb {
    int r, g, b;
};
ViewRgb ViewColour(uint16_t p) { return {int((p >> 11) & 31) << 3, int((p >> 5) & 63) << 2, int(p & 31) << 3}; }
// The keeper's deck: the player's side's blue, lit or shaded (blue well
// above red, green under three quarters of it: the defence units' cyan
// has more green).
bool IsDeckBlue(const ViewRgb& c) { return c.b >= 40 && c.b >= c.r + 24 && 4 * c.g <= 3 * c.b; }

// What the view shows of a fortress: the pixels of the 3D view that
// differ between the frame and the same frame with the fortress left out,
// and how many of them are in the deck's blue.
struct ShownOfFort {
    int pixels = 0;
    int hexes = 0;     // bare hexes of its deck inside the view
    int hexesShown = 0;
    int DeckShare() const { return hexes ? hexesShown * 100 / hexes : 0; }
};

class CareerFirstView : public SessionTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (HasFatalFailure()) return;
        // The set's files, its fortress textures in their folder in place
        // of the session's empty ones.
        RemoveFortTextures(dir_.Path());
        for (const auto& [path, bytes] : DemoSetFiles()) dir_.Write(path, bytes);
        ASSERT_TRUE(GameFileSystem()->MakeDirectory("SaveGame"));
        // The display is the framework's own.
        SetSessionDisplayReader(nullptr);
        SetGuiScreenReader(nullptr);
        ResetAppState();
        ResetAppPorts();
        CurrentSettings = DefaultSettings();
        FrontEndSettings = DefaultSettings();
        ProgramFrontEnd = 1;
        FrontEndEnabled = 0;
    }
    void TearDown() override {
        if (App.frameFunction == &GameFrame) {
            GameOver = 1;
            Turn();
            Turn();  // LeaveGame
        }
        DestroyFastMouse();
        SetViewBinding(ViewBinding{});
        Ports().cleanupFramework();
        SetWindowSystem(nullptr);
        DeleteScoreScreen();
        GameOver = 0;
        GameKind = 0;
        FrontEndEnabled = 1;
        CurrentMission = kNoMission;
        TheStillView.Forget();
        SessionTest::TearDown();
        ResetAppPorts();
    }

    // One turn of the main loop: the input snapshots, the window messages
    // (a key event of the keyboard hook), then the frame, `ms` on.
    void Turn(uint32_t ms = 0, uint32_t key = 0, uint32_t info = 0) {
        Ports().snapshotKeyboard();
        Ports().enterMouseButtonKeys();
        Ports().snapshotMouse();
        if (key) KeyboardHookProc(0, key, info);
        clock_.Advance(ms);
        App.frameFunction();
    }

    // The career's start of a mission, as its pages' PLAY GAME and the
    // map's button start it, through the application's EnterGame.
    bool Start(int mission) {
        clock_.Set(50000);
        SetWindowSystem(&windows_);
        App.mainWindow = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        App.fullScreen = 0;
        App.requestedWidth = 640;
        App.requestedHeight = 480;
        App.requestedBitsPerPixel = 16;
        Use16BitTextures = 0;
        TheGroundQuadShared.heightRuleSet = false;
        TheViewSizeState = ViewSizeState{};
        HandOffCareerMission(mission);
        App.frameFunction = EnterGame;
        App.frameFunction();
        if (App.frameFunction != &GameFrame) return false;
        // The pointer rests on the panel below the view; the cursor of the
        // mouse thread animates by the wall clock: the frame's own is drawn.
        DestroyFastMouse();
        GameMousePos.x.store(300);
        GameMousePos.y.store(430);
        return true;
    }

    std::vector<uint16_t> Picture() const { return SurfacePixels16(D3DAppGetInfo()->backBuffer); }

    // The frame drawn again, the clock standing still, with `fort` shrunk
    // to a point; the fortress then as it was.
    ShownOfFort WhatTheViewShowsOf(Fort* fort, const char* view) {
        const std::vector<uint16_t> with = Picture();
        const float scale = fort->appearScale;
        fort->appearScale = 1e-3f;
        Turn();
        const std::vector<uint16_t> without = Picture();
        fort->appearScale = scale;
        Turn();
        ShownOfFort shown;
        const int32_t width = D3DAppGetInfo()->backBuffer->Width();
        const auto at = [width](int32_t x, int32_t y) { return size_t(y) * size_t(width) + size_t(x); };
        for (int32_t y = ViewRect.y; y < ViewRect.y + ViewRect.height; ++y)
            for (int32_t x = ViewRect.x; x < ViewRect.x + ViewRect.width; ++x)
                shown.pixels += with[at(x, y)] != without[at(x, y)];
        const View3DRect& r = TheView3DRect;
        const ScreenViewport viewport{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
        fort->UpdateRenderTransform();
        for (uint32_t cx = 0; cx < 32; ++cx)
            for (uint32_t cy = 0; cy < 32; ++cy) {
                const HexPos pos{cx, cy};
                if (!(fort->Cell(pos) & kHexPresent) || fort->occupancy[pos.Index()]) continue;
                float point[3];
                HexCellToWorld(HexCellPos{int32_t(cx), int32_t(cy)}, point);
                fort->LocalToWorld(point);
                int32_t screen[3];
                ProjectToScreen(CombinedMatrix, point, screen, viewport);
                if (screen[2] < 0 || screen[0] < ViewRect.x || screen[0] >= ViewRect.x + ViewRect.width ||
                    screen[1] < ViewRect.y || screen[1] >= ViewRect.y + ViewRect.height)
                    continue;
                ++shown.hexes;
                const size_t i = at(screen[0], screen[1]);
                if (with[i] != without[i] && IsDeckBlue(ViewColour(with[i]))) ++shown.hexesShown;
            }
        std::printf("mission %d, %s view: %d pixels of the %s; %d of its %d bare hexes in the view show its deck\n",
                    GetParam(), view, shown.pixels, fort->name, shown.hexesShown, shown.hexes);
        if (std::getenv("VELMORA_SAVE_PICTURES"))
            SaveSurfacePicture(D3DAppGetInfo()->backBuffer,
                               "velmora_first_view_" + std::to_string(GetParam()) + "_" + view + "_" + fort->name);
        return shown;
    }

    HeadlessWindowSystem windows_;
};

// The messages of the ring as the view shows them, newest first: a
// message's wrapped lines are joined again (without the spaces the
// breaking took) up to the separator stored before them.
std::vector<std::string> MessagesOverTheView() {
    std::vector<std::string> messages;
    if (!MissionMachine) return messages;
    const int lines = std::clamp(CurrentMessageLayout().lines, 1, kMessageRingLines);
    int index = MissionMachine->messageIndex % lines;
    std::string message;
    for (int i = 0; i < lines; ++i) {
        const std::string line = MissionMachine->messageLines[index];
        if (line == "----------------") {
            if (!message.empty()) messages.push_back(message);
            message.clear();
        } else {
            for (char c : line)
                if (c != ' ') message += c;
        }
        index = index == 0 ? lines - 1 : index - 1;
    }
    return messages;
}

std::string WithoutSpaces(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

Fort* FortNamed(const char* name) {
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (std::string(f->name) == name) return f;
    return nullptr;
}

TEST_P(CareerFirstView, TheKeeperTheDepotItGuardsAndTheOrdersShowAtTheStart) {
    const int mission = GetParam();
    const demo::CareerMission& row = demo::CareerMissionOf(mission);
    SCOPED_TRACE("mission " + std::to_string(mission) + " " + row.title);
    ASSERT_TRUE(Start(mission));
    for (int i = 0; i < kFirstFrames; ++i) Turn(32);
    Fort* keeper = CurrentPlayerView ? CurrentPlayerView->followed : nullptr;
    ASSERT_NE(keeper, nullptr);
    ASSERT_EQ(std::string(keeper->name), "KEEPER");
    Fort* depot = FortNamed("DEPOT");
    EXPECT_EQ(depot != nullptr, row.ally) << "a depot where the orders say to guard one";

    // The title and the goals over the view, each whole.
    EXPECT_TRUE(MessageDisplayShown()) << "the lines over the view are up";
    const std::vector<std::string> shown = MessagesOverTheView();
    std::vector<std::string> told = {row.title};
    for (const demo::CareerGoal& g : row.goals) told.push_back("GOAL: " + demo::CareerGoalWords(g, row));
    std::string seen;
    for (const std::string& m : shown) seen += " [" + m + "]";
    for (const std::string& words : told)
        EXPECT_TRUE(std::find(shown.begin(), shown.end(), WithoutSpaces(words)) != shown.end())
            << "\"" << words << "\" over the view; it shows" << (seen.empty() ? " nothing" : seen);

    const ShownOfFort first = WhatTheViewShowsOf(keeper, "chase");
    EXPECT_GT(first.hexes, 0) << "the keeper inside the first view";
    EXPECT_GE(first.DeckShare(), kLeastDeckShare) << "the keeper's deck in the first view";
    if (depot) {
        const ShownOfFort guarded = WhatTheViewShowsOf(depot, "chase");
        EXPECT_GE(guarded.pixels, kLeastDepotPixels) << "the depot in the first view";
    }

    // The higher view.
    Turn(32, kHigherViewKey);
    Turn(32, kHigherViewKey, kHigherViewKeyUp);
    for (int i = 0; i < kRisingFrames; ++i) Turn(32);
    ASSERT_EQ(CurrentPlayerView->targetLevel, 1u) << "H gives the higher view";
    const ShownOfFort higher = WhatTheViewShowsOf(keeper, "higher");
    EXPECT_GT(higher.hexes, 0) << "the keeper inside the higher view";
    EXPECT_GE(higher.DeckShare(), kLeastDeckShare) << "the keeper's deck in the higher view";
}

INSTANTIATE_TEST_SUITE_P(Missions, CareerFirstView, ::testing::Range(1, demo::kCareerMissionCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Mission" + std::to_string(info.param); });

}  // namespace
}  // namespace velmora::test
